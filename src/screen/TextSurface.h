#pragma once

#include <cstdint>

namespace molveran {

// A grid of character cells that the cursor and printing engine of TextScreen writes on: the
// 80 x 25 text screen, or the 80 x 30 text grid of the graphics canvas. Rows and columns count
// from 1; the last row lies outside the print window.
class TextSurface {
public:
    virtual ~TextSurface() = default;

    virtual int rows() const = 0;
    // Writes one character into its cell in the surface's current colours.
    virtual void putChar(int row, int column, std::uint8_t ch) = 0;
    // Rows 1 to lastRow move up one row; row 1 is lost and lastRow becomes blank.
    virtual void scrollUp(int lastRow) = 0;
    // Clears the whole surface (the engine puts the cursor home).
    virtual void clear() = 0;
};

} // namespace molveran
