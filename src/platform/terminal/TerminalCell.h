#pragma once

#include "platform/Frame.h"

#include <array>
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

// What the renderer shows: 80 columns of cells on `rows` rows (25 for the text screen, up to 30
// for the canvas's picture), row by row, with the palette their colours index and the cursor.
struct CellGrid {
    int rows = TextRows;
    std::vector<TerminalCell> cells = std::vector<TerminalCell>(TextRows * TextColumns);
    Palette palette = defaultPalette();
    Cursor cursor;
    // The grid is the canvas's picture (else the text screen).
    bool canvas = false;
    // Its rows are fitted already: none is to be left out (else rows that repeat the row above
    // may be, where the terminal has too few).
    bool fitted = false;
};

// The text screen of a frame as it stands (its cells, palette and cursor; about 8 KB): cheap to
// take at every change, and made into terminal cells only when it goes out.
struct TextScreenCopy {
    std::array<TextCell, TextColumns * TextRows> text{};
    Palette palette{};
    Cursor cursor;
};

TextScreenCopy textScreenOf(const Frame& frame);

// The text screen as terminal cells: the code page 437 glyphs in Unicode, the background
// already reduced to 0-7.
CellGrid textCells(const TextScreenCopy& screen);
CellGrid textCells(const Frame& frame);

} // namespace molveran
