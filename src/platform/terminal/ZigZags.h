#pragma once

#include "platform/Frame.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace molveran {

// A vertical line of a drawing that runs zig-zag for a stretch (a resistor), as a cell picture
// shows it: the line at column x stops at row `top` and goes on at row `bottom`, and between the
// two a path of slanted strokes, swinging from side to side, joins them.
struct ZigZag {
    int x = 0;
    int top = 0;    // the last pixel of the line above
    int bottom = 0; // the first pixel of the line below
    std::uint8_t colour = 15;
    bool firstToTheRight = false;          // the first stroke down from the top goes to the right
    std::vector<std::pair<int, int>> path; // the pixels between, which the cells draw apart

    bool operator==(const ZigZag&) const = default;
};

// The zig-zags of the canvas: a vertical line that stops and goes on further down in the same
// column, the gap joined by pixels of its colour that stay within a few pixels of the column,
// swing to both sides of it and turn at least twice.
std::vector<ZigZag> findZigZags(const Frame& frame);

} // namespace molveran
