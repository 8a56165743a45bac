#include "platform/terminal/CellPicture.h"

#include <algorithm>

// The parts of a drawing that are too fine for the symbols of their cells (arrowheads, circles,
// zig-zags): found in the canvas, taken out of what the cells are matched to, and drawn apart.

namespace molveran {

namespace {

constexpr int W = CellWidth;
constexpr int H = CellHeight;

} // namespace

void CellPicture::findFeatures(const Frame& frame) {
    raw_ = frame.pixels;
    heads_ = findArrowHeads(frame);
    rings_ = findRings(frame);
    // Code page 437 has no slanted strokes: there a zig-zag stays as its cells match it.
    zigZags_ = set_ == SymbolSet::Cp437 ? std::vector<ZigZag>{} : findZigZags(frame);
    drawn_ = frame.pixels;
    for (const ZigZag& z : zigZags_) {
        for (auto [x, y] : z.path) {
            // As what lies beside the zig-zag, on whichever side is not of its colour.
            const int outside = std::clamp(x + 10, 0, CanvasWidth - 1);
            const int other = std::clamp(x - 10, 0, CanvasWidth - 1);
            drawn_[static_cast<std::size_t>(y * CanvasWidth + x)] =
                frame.pixel(outside, y) != z.colour ? frame.pixel(outside, y)
                                                    : frame.pixel(other, y);
        }
    }
    for (const Ring& ring : rings_) {
        for (auto [x, y] : ringPixels(ring)) {
            // As the pixel two further out from the centre, which is what lies beside it.
            const int ox = std::clamp(x + (x > ring.x   ? 2
                                           : x < ring.x ? -2
                                                        : 0),
                                      0, CanvasWidth - 1);
            const int oy = std::clamp(y + (y > ring.y   ? 2
                                           : y < ring.y ? -2
                                                        : 0),
                                      0, CanvasHeight - 1);
            drawn_[static_cast<std::size_t>(y * CanvasWidth + x)] = frame.pixel(ox, oy);
        }
    }
}

void CellPicture::drawFeatures(const Frame& frame) {
    for (const Ring& ring : rings_) {
        drawRing(ring, frame);
    }
    for (const ZigZag& z : zigZags_) {
        drawZigZag(z, frame);
    }
    // An arrowhead is too small for the symbols of its cell to keep: it is shown as a triangle
    // pointing its way, on the cell's background.
    for (const ArrowHead& head : heads_) {
        auto i = static_cast<std::size_t>(head.row * CanvasColumns + head.column);
        if (!frame.glyphs[i].hasChar()) {
            const TerminalCell& m = matched_[i];
            const std::uint8_t background = m.bg != head.colour ? m.bg : m.fg;
            // Code page 437 has no diagonal triangles: the one of its own that points the same
            // way across.
            const bool right = head.symbol == U'◢' || head.symbol == U'◥';
            const char32_t symbol = set_ == SymbolSet::Cp437 ? (right ? U'►' : U'◄') : head.symbol;
            if (brightBackgrounds_ || background < 8) {
                cells_[i] = {symbol, head.colour, background};
            }
        }
    }
}

void CellPicture::drawRing(const Ring& ring, const Frame& frame) {
    // A ring of cells a little inside the outline, so that the cells it takes hold as much of
    // the circle as a box of cells can: corners rounded, and a junction where a line of the
    // drawing leaves the circle through the side of a cell.
    const int in = ring.radius * 7 / 10;
    const int top = (ring.y - in) / H;
    const int bottom = (ring.y + in) / H;
    const int left = (ring.x - in) / W;
    const int right = (ring.x + in) / W;
    if (bottom - top < 1 || right - left < 1) {
        return;
    }
    // Whether a line of the ring's colour crosses the cell's edge at row y (or column x).
    auto acrossRow = [&](int column, int y) {
        for (int x = column * W; x < column * W + W; ++x) {
            if (y >= 0 && y < CanvasHeight &&
                drawn_[static_cast<std::size_t>(y * CanvasWidth + x)] == ring.colour) {
                return true;
            }
        }
        return false;
    };
    auto acrossColumn = [&](int row, int x) {
        for (int y = row * H; y < row * H + H; ++y) {
            if (x >= 0 && x < CanvasWidth &&
                drawn_[static_cast<std::size_t>(y * CanvasWidth + x)] == ring.colour) {
                return true;
            }
        }
        return false;
    };
    for (int row = top; row <= bottom; ++row) {
        for (int column = left; column <= right; ++column) {
            const bool edgeRow = row == top || row == bottom;
            const bool edgeColumn = column == left || column == right;
            if (!edgeRow && !edgeColumn) {
                continue;
            }
            char32_t ch = U' ';
            if (edgeRow && edgeColumn) {
                // Rounded where the font has rounded corners; code page 437 has square ones.
                const bool square = set_ == SymbolSet::Cp437;
                ch = row == top
                         ? (column == left ? (square ? U'┌' : U'╭') : (square ? U'┐' : U'╮'))
                         : (column == left ? (square ? U'└' : U'╰') : (square ? U'┘' : U'╯'));
            } else if (edgeRow) {
                const bool leaves =
                    row == top ? acrossRow(column, row * H) : acrossRow(column, row * H + H - 1);
                ch = leaves ? (row == top ? U'┴' : U'┬') : U'─';
            } else {
                const bool leaves = column == left ? acrossColumn(row, column * W)
                                                   : acrossColumn(row, column * W + W - 1);
                ch = leaves ? (column == left ? U'┤' : U'├') : U'│';
            }
            const auto i = static_cast<std::size_t>(row * CanvasColumns + column);
            if (frame.glyphs[i].hasChar()) {
                continue;
            }
            const TerminalCell& m = matched_[i];
            const std::uint8_t background = m.bg != ring.colour ? m.bg : m.fg;
            if (brightBackgrounds_ || background < 8) {
                cells_[i] = {ch, ring.colour, background};
            }
        }
    }
}

void CellPicture::drawZigZag(const ZigZag& z, const Frame& frame) {
    // Slanted strokes from side to side down the column, one a cell, each joining the next at
    // a corner of the cell: the zig-zag as the cells can draw it.
    const int column = z.x / W;
    bool toTheRight = z.firstToTheRight;
    for (int row = (z.top + 1) / H; row <= (z.bottom - 1) / H; ++row) {
        const auto i = static_cast<std::size_t>(row * CanvasColumns + column);
        if (!frame.glyphs[i].hasChar()) {
            const TerminalCell& m = matched_[i];
            const std::uint8_t background = m.bg != z.colour ? m.bg : m.fg;
            if (brightBackgrounds_ || background < 8) {
                cells_[i] = {toTheRight ? U'╲' : U'╱', z.colour, background};
            }
        }
        toTheRight = !toTheRight;
    }
}

} // namespace molveran
