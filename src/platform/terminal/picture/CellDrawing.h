#pragma once

#include "platform/DisplayList.h"
#include "platform/Frame.h"

#include <cstdint>
#include <vector>

namespace molveran {

// The edges of a cell that a line runs to from the cell's centre.
namespace arm {
inline constexpr std::uint8_t North = 1;
inline constexpr std::uint8_t East = 2;
inline constexpr std::uint8_t South = 4;
inline constexpr std::uint8_t West = 8;
} // namespace arm

// A symbol that stands in a cell for a small whole of the drawing.
enum class CellMark : std::uint8_t {
    None,
    Ring,  // a small circle with one line at most
    Dot,   // a small circle where lines meet
    Speck, // a lone pixel
    Head,  // an arrowhead
};

// A direction on the screen: each step -1, 0 or +1 (y downwards).
struct Step {
    int x = 0;
    int y = 0;
    bool operator==(const Step&) const = default;
};

// What one terminal cell shows of the drawing, before it is given a symbol of a set.
struct CellShape {
    std::uint8_t arms = 0;  // light lines from the centre to these edges (arm::North, ...)
    std::uint8_t heavy = 0; // heavy lines: what a circle drawn as a box holds
    bool rounded = false;   // the lines are the corner of a circle drawn as a box
    bool rising = false;    // a slant from the lower left to the upper right
    bool falling = false;   // a slant from the upper left to the lower right
    bool zigZag = false;    // one cell of a zig-zag down its column (rising or falling)
    CellMark mark = CellMark::None;
    Step head;                // where an arrowhead points
    std::int16_t text = -1;   // a printed character (code page 437): it shows, whatever else
    std::uint8_t colour = 15; // of the lines, or of the printed character

    bool hasText() const { return text >= 0; }
    bool drawn() const { return arms || heavy || rising || falling || mark != CellMark::None; }
    bool operator==(const CellShape&) const = default;
};

// The rows (from 0) down one column that a zig-zag takes.
struct ZigZagRun {
    int column = 0;
    int firstRow = 0;
    int lastRow = 0;
    bool operator==(const ZigZagRun&) const = default;
};

// The canvas's drawing on its 80 x 30 text cells, one terminal cell each, made from its display
// list the way line-drawing terminal libraries draw: every horizontal and vertical stroke sets
// arms in the cells it passes, the arms of lines that meet are ORed, so lines join and cross
// where the strokes do; diagonal strokes are slants; the rest are the few wholes that a cell
// cannot show line by line:
// - a chain of three or more short diagonals zig-zagging along a vertical is a zig-zag down
//   its column;
// - short strokes at the end of a diagonal (barbs) are an arrowhead pointing that way;
// - a circle at least two cells high is a rounded box whose sides join the lines that reach
//   it, and the strokes inside it are heavy, apart from its outline; a smaller one is a ring
//   (a line ends there) or a dot (lines meet there);
// - a stroke both of whose ends are free (a short line across another) is as long in cells
//   as in pixels and centred where it is, and of two parallel strokes closer than a cell the
//   second takes the next cell, with the lines that end on it, so both stay apart;
// - a printed character shows as itself.
// Fills paint no lines: the cells' backgrounds come from the pixels (CellPicture).
//
// Pure: nothing of what the drawing means is known here, only what was drawn.
struct CellDrawing {
    std::vector<CellShape> cells = std::vector<CellShape>(CanvasColumns * CanvasRows);
    std::vector<ZigZagRun> zigZags;

    CellShape& at(int row, int column) {
        return cells[static_cast<std::size_t>(row * CanvasColumns + column)];
    }
    const CellShape& at(int row, int column) const {
        return cells[static_cast<std::size_t>(row * CanvasColumns + column)];
    }
};

CellDrawing drawInCells(const DisplayList& list);

} // namespace molveran
