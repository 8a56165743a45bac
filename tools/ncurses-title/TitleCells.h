#pragma once

// The program's title screen cell by cell, written at build time by
// molveran-title-cells-gen from the program's own title screen, so that the ncurses program
// draws exactly those cells without carrying the program itself.

namespace molveran::ncursestitle {

struct Cell {
    char32_t ch; // the character as Unicode
    short fg256; // colours in the 256-colour palette, as the program picks them
    short bg256;
    short fg16; // and as the 16 ANSI colours
    short bg16;
};

inline constexpr int rows = 25;
inline constexpr int columns = 80;

extern const Cell titleCells[rows * columns];
// Where the program puts the cursor (counted from 1).
extern const int cursorRow;
extern const int cursorColumn;

} // namespace molveran::ncursestitle
