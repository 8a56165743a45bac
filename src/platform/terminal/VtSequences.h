#pragma once

#include "platform/terminal/TerminalOutput.h"

#include <string>
#include <string_view>

// The control sequences the terminal host sends, by name (ECMA-48 and the xterm, kitty and
// iTerm2 extensions), so that each is spelled once.
namespace molveran::vt {

inline constexpr std::string_view csi = "\x1b[";
// The string terminator that ends an APC, DCS or OSC string.
inline constexpr std::string_view st = "\x1b\\";
// A kitty graphics command: APC G, its keys, then ST.
inline constexpr std::string_view kittyGraphics = "\x1b_G";
// An iTerm2 inline image: OSC 1337 ; File=, its arguments and data, then BEL.
inline constexpr std::string_view iterm2File = "\x1b]1337;File=";

inline constexpr std::string_view resetAttributes = "\x1b[0m"; // SGR 0
inline constexpr std::string_view clearScreen = "\x1b[2J";     // ED 2: the cursor stays
inline constexpr std::string_view eraseLineRight = "\x1b[K";   // EL 0
inline constexpr std::string_view showCursor = "\x1b[?25h";    // DECTCEM
inline constexpr std::string_view hideCursor = "\x1b[?25l";
// The alternate screen, which also saves the cursor on entering and restores it on leaving.
inline constexpr std::string_view alternateScreenOn = "\x1b[?1049h";
inline constexpr std::string_view alternateScreenOff = "\x1b[?1049l";
inline constexpr std::string_view bracketedPasteOn = "\x1b[?2004h";
inline constexpr std::string_view bracketedPasteOff = "\x1b[?2004l";
// DECSCUSR: the user's default shape, a steady block, a steady underline.
inline constexpr std::string_view cursorShapeDefault = "\x1b[0 q";
inline constexpr std::string_view cursorShapeBlock = "\x1b[2 q";
inline constexpr std::string_view cursorShapeUnderline = "\x1b[4 q";
// DECSDM: sixels are drawn from the top left corner of the screen and never scroll it.
inline constexpr std::string_view sixelDisplayModeOn = "\x1b[?80h";
inline constexpr std::string_view sixelDisplayModeOff = "\x1b[?80l";

// XTWINOPS' title stack: the window and icon titles pushed, and popped back, as xterm, kitty
// and tmux keep them.
inline constexpr std::string_view pushTitle = "\x1b[22;0t";
inline constexpr std::string_view popTitle = "\x1b[23;0t";

// Queries.
inline constexpr std::string_view primaryDeviceAttributes = "\x1b[c"; // DA1
inline constexpr std::string_view cellSizeQuery = "\x1b[16t";         // answered CSI 6;h;w t
inline constexpr std::string_view sixelGeometryQuery = "\x1b[?2;1S";  // XTSMGRAPHICS
inline constexpr std::string_view terminalVersionQuery = "\x1b[>0q";  // XTVERSION

// CSI n <final>, with the parameter left out where it is 1 (its default): the cursor moves and
// ECH.
inline std::string csiCount(int n, char final) {
    std::string s(csi);
    if (n != 1) {
        s += std::to_string(n);
    }
    s += final;
    return s;
}

// CUP to a 0-based cell, both numbers written out.
inline std::string cursorPosition(int row, int column) {
    return std::string(csi) + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

// CUP to a 0-based cell, in its shortest form (defaults left out).
inline std::string shortCursorPosition(int row, int column) {
    std::string s(csi);
    if (row != 0 || column != 0) {
        s += std::to_string(row + 1);
    }
    if (column != 0) {
        s += ';';
        s += std::to_string(column + 1);
    }
    s += 'H';
    return s;
}

// SGR with these parameters.
inline std::string graphicRendition(std::string_view parameters) {
    return std::string(csi) + std::string(parameters) + "m";
}

// The xterm window-size request: CSI 8 ; rows ; columns t.
inline std::string windowSize(TerminalSize size) {
    return std::string(csi) + "8;" + std::to_string(size.rows) + ";" +
           std::to_string(size.columns) + "t";
}

// OSC 2: the window's title, UTF-8, ended by ST. Whatever could end the string early or act as
// a control (C0 and C1 controls, DEL) is left out of the text.
inline std::string windowTitle(std::string_view utf8) {
    std::string s = "\x1b]2;";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x20 || byte == 0x7f) {
            continue;
        }
        // U+0080 to U+009F, the C1 controls, are C2 80 to C2 9F in UTF-8.
        if (byte == 0xc2 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0x9f) {
                ++i;
                continue;
            }
        }
        s += utf8[i];
    }
    s += st;
    return s;
}

} // namespace molveran::vt
