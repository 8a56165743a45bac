/*
 * Paints the opening screen in layers and then waits for a line of input. Background, banner and
 * title come first, then the two frames, their shadows, the description and the footer. Positions
 * are absolute, and each print uses the colours set last, so a setColors call governs everything
 * printed up to the next one.
 */
#include "control/TitleScreen.h"

#include <array>

namespace molveran {

namespace {

// The frame sides stand on columns 20 and 62, leaving columns 21 to 61 for 41 characters. That
// width, and the shadow columns 22 and 63, are written out as numbers below and must change along
// with these.
constexpr int boxLeft = 20;
constexpr int boxRight = 62;
constexpr int boxInner = 21;

constexpr int horizontal = 205;
constexpr int vertical = 186;
constexpr int topLeft = 201;
constexpr int topRight = 187;
constexpr int bottomLeft = 200;
constexpr int bottomRight = 188;

constexpr std::string_view footer =
    "                            Press <ENTER> to continue.                          ";

constexpr std::array<std::string_view, 6> description = {
    "       This program computes the values  ", " of the components required to build a   ",
    " transistor astable multivibrator with a ", " 50% duty cycle. The multivibrator in    ",
    " this design uses a single rail, and NPN ", " or PNP transistors.                     ",
};

} // namespace

void TitleScreen::drawBox(int top, int bottom) {
    TextScreen& s = screen_;
    const std::string edge = s.repeatChar(41, horizontal);
    auto box = [&](int code) { return s.repeatChar(1, code); };
    s.printAt(top, boxInner, edge);
    s.printAt(top, boxLeft, box(topLeft));
    s.printAt(top, boxRight, box(topRight));
    for (int row = top + 1; row < bottom; ++row) {
        s.printAt(row, boxLeft, box(vertical));
        s.printAt(row, boxRight, box(vertical));
    }
    s.printAt(bottom, boxInner, edge);
    s.printAt(bottom, boxLeft, box(bottomLeft));
    s.printAt(bottom, boxRight, box(bottomRight));
}

void TitleScreen::showTitleScreen() {
    TextScreen& s = screen_;

    s.setColors(1, 3);
    s.clearScreen();

    s.setColors(15, 1);
    screen_.printAt(2, 1, s.repeatChar(38, ' ') + "VEKT" + s.repeatChar(38, ' '));
    screen_.printAt(6, boxInner, "    TRANSISTOR ASTABLE MULTIVIBRATOR     ");
    screen_.printAt(7, boxInner, s.repeatChar(41, ' '));

    s.setColors(14, 9);
    drawBox(5, 8);
    drawBox(11, 18);

    // Drop shadows, one row down and two columns right of each box.
    s.setColors(0, 0);
    // The side strips cover columns 63 and 64, and the 43 blanks from column 22 also end at 64, so
    // the two meet in the corner.
    const std::string side = s.repeatChar(2, ' ');
    const std::string bottom = s.repeatChar(43, ' ');
    for (int row = 6; row <= 8; ++row) {
        screen_.printAt(row, 63, side);
    }
    screen_.printAt(9, 22, bottom);
    for (int row = 12; row <= 19; ++row) {
        screen_.printAt(row, 63, side);
    }
    screen_.printAt(19, 22, bottom);

    s.setColors(15, 1);
    // The six lines fill rows 12 to 17, just inside the frame on rows 11 and 18; each is padded to
    // 41 characters to cover the interior.
    for (int i = 0; i < 6; ++i) {
        screen_.printAt(12 + i, boxInner, description[static_cast<std::size_t>(i)]);
    }

    // Row 25 lies below the print window: the footer's line end scrolls rows 1 to 24.
    screen_.printAt(25, 1, footer);

    // The footer's text ends in column 54, so the cursor waits directly after its full stop.
    s.moveCursor(25, 55);
    s.readLine("");
}

} // namespace molveran
