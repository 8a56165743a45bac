#pragma once

#include "platform/Frame.h"

#include <cstdint>
#include <vector>

namespace molveran {

// One terminal cell as the renderer shows it: a character and its colours, which index the
// palette of the grid it belongs to.
struct TerminalCell {
    char32_t ch = U' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool blink = false;

    bool operator==(const TerminalCell&) const = default;
};

// What the renderer shows: 80 columns of cells on `rows` rows (25 for the text screen, 30 for
// the canvas), row by row, with the palette their colours index and the cursor.
struct CellGrid {
    int rows = TextRows;
    std::vector<TerminalCell> cells = std::vector<TerminalCell>(TextRows * TextColumns);
    Palette palette = defaultPalette();
    Cursor cursor;
};

// The text screen of a frame as terminal cells: the code page 437 glyphs in Unicode, the
// background already reduced to 0-7.
CellGrid textCells(const Frame& frame);
// The canvas's cell picture (80 x 30, as CellPicture makes it) with the frame's palette and
// cursor.
CellGrid canvasCells(const std::vector<TerminalCell>& picture, const Frame& frame);

} // namespace molveran
