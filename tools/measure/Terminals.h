#pragma once
// The pseudo-terminals the sections of molveran-measure run the program in.

#include "support/PtyProgram.h"

#include <string>

namespace measure {

using molveran::test::PtyProgram;

// A terminal of this size and TERM, in a small fixed environment.
inline PtyProgram::Options terminal(int rows = 25, int columns = 80,
                                    std::string term = "xterm-256color") {
    PtyProgram::Options o;
    o.rows = rows;
    o.columns = columns;
    o.environment = {"TERM=" + std::move(term), "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                     "HOME=/nonexistent"};
    return o;
}

// A terminal that shows sixels (xterm as a VT340: sixel in its attributes, cells of 8 x 16
// from the window's pixels), with 31 rows for the picture and the last row free.
inline PtyProgram::Options sixelTerminal() {
    PtyProgram::Options o = terminal(31, 80, "xterm");
    o.pixelWidth = 80 * 8 + 4;
    o.pixelHeight = 31 * 16 + 4;
    o.answers = PtyProgram::Options::Answers{};
    o.answers->deviceAttributes = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
    return o;
}

// kitty with cells of 8 x 16, 30 rows: its picture may reach the last row.
inline PtyProgram::Options kittyTerminal() {
    PtyProgram::Options o = terminal(30, 80, "xterm-kitty");
    o.pixelWidth = 80 * 8;
    o.pixelHeight = 30 * 16;
    o.answers = PtyProgram::Options::Answers{};
    o.answers->deviceAttributes = "\x1b[?62;c";
    o.answers->kitty = "\x1b_Gi=31;OK\x1b\\";
    o.answers->cellSize = "\x1b[6;16;8t";
    o.answers->version = "\x1bP>|kitty(0.26.5)\x1b\\";
    return o;
}

} // namespace measure
