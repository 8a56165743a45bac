#pragma once

#include <cstdint>
#include <variant>
#include <vector>

namespace molveran {

// A pixel of the graphics canvas: x to the right, y downwards, from (0, 0) at the top left.
struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// What the graphics canvas drew, in the order it drew it, in the display's own words: a host
// that cannot show the pixels themselves (a terminal of character cells) draws the same lines,
// circles and text its own way instead of guessing them from the pixels. Replayed in order on a
// cleared canvas, the list gives the canvas's pixels again.
namespace drawn {

// A straight stroke from one pixel to another, both ends included: horizontal, vertical or at
// 45 degrees (the only ones the canvas draws); from == to for a single pixel.
struct Stroke {
    Point from;
    Point to;
    std::uint8_t colour = 15;
    bool operator==(const Stroke&) const = default;
};

// One pixel set on its own.
struct Dot {
    Point at;
    std::uint8_t colour = 15;
    bool operator==(const Dot&) const = default;
};

// The outline of a circle of a whole radius (the midpoint circle).
struct Circle {
    Point centre;
    int radius = 0;
    std::uint8_t colour = 15;
    bool operator==(const Circle&) const = default;
};

// The outline of the rectangle with these corners.
struct Box {
    Point corner1;
    Point corner2;
    std::uint8_t colour = 15;
    bool operator==(const Box&) const = default;
};

// The 4-connected region around start that pixels of the border colour bound, painted.
struct Fill {
    Point start;
    std::uint8_t paint = 0;
    std::uint8_t border = 15;
    bool operator==(const Fill&) const = default;
};

// A character printed into a text cell (row and column from 1): its glyph in the colour on
// black over the whole cell.
struct Text {
    int row = 1;
    int column = 1;
    std::uint8_t ch = ' ';
    std::uint8_t colour = 15;
    bool operator==(const Text&) const = default;
};

// Text rows 2 to lastRow moved up one row (pixels and characters); lastRow became black.
struct Scroll {
    int lastRow = 0;
    bool operator==(const Scroll&) const = default;
};

} // namespace drawn

using DrawnItem = std::variant<drawn::Stroke, drawn::Dot, drawn::Circle, drawn::Box, drawn::Fill,
                               drawn::Text, drawn::Scroll>;
// Everything drawn since the canvas was last cleared, oldest first.
using DisplayList = std::vector<DrawnItem>;

} // namespace molveran
