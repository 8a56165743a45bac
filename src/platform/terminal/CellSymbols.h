#pragma once

#include "platform/Frame.h"

#include <array>
#include <cstdint>
#include <vector>

namespace molveran {

// Which symbols a cell picture may use.
enum class SymbolSet : std::uint8_t {
    // Block elements, box drawing and geometric shapes as DejaVu Sans Mono and Noto Sans Mono
    // have them, and as terminals that draw these ranges themselves show them: halves,
    // quadrants, eighths, light lines with their corners, junctions, rounded corners and
    // diagonals, and the four right triangles.
    Common,
    // Only the symbols of code page 437 (full and half blocks, light lines, corners and
    // junctions, and the triangles ► ◄), which every console font has, the Linux console's
    // included.
    Cp437,
};

// The shapes of the symbols in the pixels of one 8 x 16 cell, and what the matcher needs to
// know of them.
namespace cellshape {

constexpr int W = CellWidth;
constexpr int H = CellHeight;
constexpr int N = W * H;

// One bit a pixel, row by row: the leftmost pixel in the highest bit.
using Rows = std::array<std::uint8_t, H>;
// One number a pixel, row by row.
using Mask = std::array<float, N>;

// Which neighbouring cells a line runs into.
enum Link : std::uint8_t { Up = 1, Down = 2, Left = 4, Right = 8 };

// The most a pixel can cost: as far as a pixel can be from another one in the cell. A line
// that a symbol leaves out costs this much for each of its pixels, so any symbol that draws a
// line near it is cheaper than a blank.
constexpr float distanceCap = 16.0f;

// For every pixel of the cell, how far it is from the nearest pixel of the set (0 inside it),
// at most distanceCap; an empty set leaves every pixel at the cap.
Mask distances(const Rows& rows);
// Every pixel the set does not hold.
Rows inverse(const Rows& rows);

} // namespace cellshape

// One symbol a cell can show, with its shape in the cell's pixels.
struct CellSymbol {
    char32_t ch;
    cellshape::Rows rows;
    // For each pixel, how far the nearest pixel of the symbol's ink is, and the nearest pixel
    // outside it.
    cellshape::Mask near;
    cellshape::Mask nearInverse;
    std::uint8_t links;        // a line's neighbours (up, down, left, right); 0 for blocks
    bool slanted;              // a diagonal line
    std::uint8_t edges;        // the edges the symbol's ink reaches
    std::uint8_t edgesInverse; // the edges the rest of the cell reaches
};

// The symbols of a set, made when first asked for (the text screen never needs them) and shared
// by every picture.
const std::vector<CellSymbol>& cellSymbols(SymbolSet set);

} // namespace molveran
