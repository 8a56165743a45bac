#pragma once

// Readable views of a frame for tests: rows of characters and colour maps as strings.

#include "platform/Frame.h"

#include <string>

namespace molveran::test {

// The characters of one text-screen row (code page 437 bytes).
inline std::string rowText(const Frame& f, int row) {
    std::string s;
    for (int c = 1; c <= TextColumns; ++c) {
        s += static_cast<char>(f.cell(row, c).ch);
    }
    return s;
}

// One character per cell: the foreground colour as a hexadecimal digit.
inline std::string rowForeground(const Frame& f, int row) {
    std::string s;
    for (int c = 1; c <= TextColumns; ++c) {
        s += "0123456789ABCDEF"[f.cell(row, c).fg & 15];
    }
    return s;
}

// One character per cell: the background colour as a digit.
inline std::string rowBackground(const Frame& f, int row) {
    std::string s;
    for (int c = 1; c <= TextColumns; ++c) {
        s += static_cast<char>('0' + f.cell(row, c).bg);
    }
    return s;
}

// The characters of one row of the canvas's text grid; a cell without a printed character
// shows as a blank.
inline std::string glyphRowText(const Frame& f, int row) {
    std::string s;
    for (int c = 1; c <= CanvasColumns; ++c) {
        const GlyphCell& g = f.glyph(row, c);
        s += g.hasChar() ? static_cast<char>(g.ch) : ' ';
    }
    return s;
}

} // namespace molveran::test
