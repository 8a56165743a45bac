#include "platform/terminal/ArrowHeads.h"

#include <algorithm>
#include <array>

namespace molveran {

namespace {

// A filled head has at least this many pixels in squares of 2 x 2.
constexpr int filledHead = 8;
// A barb is a straight stroke of this many pixels at most, one end free.
constexpr int longestBarb = 6;
// The shaft of an arrow: a diagonal line of at least this many pixels beyond the head.
constexpr int shaftLength = 4;

bool inside(int x, int y) {
    return x >= 0 && x < CanvasWidth && y >= 0 && y < CanvasHeight;
}

// How many of the eight neighbours of (x, y) have the colour.
int neighbours(const Frame& f, int x, int y, std::uint8_t colour) {
    int n = 0;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if ((dx != 0 || dy != 0) && inside(x + dx, y + dy) &&
                f.pixel(x + dx, y + dy) == colour) {
                ++n;
            }
        }
    }
    return n;
}

// Whether a straight stroke of the colour runs from (x, y) in the direction (dx, dy) for at
// most longestBarb pixels and then ends in the open: its last pixel touches no other pixel of
// the colour but the one before it.
bool barbFrom(const Frame& f, int x, int y, int dx, int dy, std::uint8_t colour) {
    int length = 0;
    int ex = x;
    int ey = y;
    while (inside(ex + dx, ey + dy) && f.pixel(ex + dx, ey + dy) == colour) {
        ex += dx;
        ey += dy;
        if (++length > longestBarb) {
            return false;
        }
    }
    return length >= 3 && neighbours(f, ex, ey, colour) == 1;
}

} // namespace

std::vector<ArrowHead> findArrowHeads(const Frame& f) {
    // Printed characters are shown as themselves: their strokes are no drawing.
    auto printed = [&](int x, int y) {
        return f.glyphs[static_cast<std::size_t>((y / CellHeight) * CanvasColumns + x / CellWidth)]
            .hasChar();
    };
    // Which pixels are part of a square of 2 x 2 of one colour that is a line colour here: a
    // colour unlike most of the pixels around (so not a filled area).
    std::vector<std::uint8_t> solid(f.pixels.size(), 0);
    // The pixels of each colour in each column among the rows y - 4 to y + 5 (the window's rows
    // for the squares of row y), kept as y goes down, for the colours the canvas has.
    std::array<int, 256> slot{};
    slot.fill(-1);
    int colours = 0;
    for (std::uint8_t p : f.pixels) {
        if (slot[p] < 0) {
            slot[p] = colours++;
        }
    }
    std::vector<int> inColumn(static_cast<std::size_t>(colours) * CanvasWidth, 0);
    auto count = [&](int row, int step) {
        if (row < 0 || row >= CanvasHeight) {
            return;
        }
        for (int x = 0; x < CanvasWidth; ++x) {
            inColumn[static_cast<std::size_t>(slot[f.pixel(x, row)]) * CanvasWidth + x] += step;
        }
    };
    for (int row = 0; row <= 4; ++row) {
        count(row, 1);
    }
    for (int y = 0; y + 1 < CanvasHeight; ++y) {
        count(y + 5, 1);
        count(y - 5, -1);
        const int rows = std::min(CanvasHeight - 1, y + 5) - std::max(0, y - 4) + 1;
        for (int x = 0; x + 1 < CanvasWidth; ++x) {
            const std::uint8_t c = f.pixel(x, y);
            if (f.pixel(x + 1, y) != c || f.pixel(x, y + 1) != c || f.pixel(x + 1, y + 1) != c ||
                printed(x, y) || printed(x + 1, y + 1)) {
                continue;
            }
            // A line colour: at most a third of the 10 x 10 pixels around the square. (The
            // inside of a filled area is passed over at once.)
            if (inside(x - 3, y) && inside(x + 4, y) && inside(x, y - 3) && inside(x, y + 4) &&
                f.pixel(x - 3, y) == c && f.pixel(x + 4, y) == c && f.pixel(x, y - 3) == c &&
                f.pixel(x, y + 4) == c) {
                continue;
            }
            const int first = std::max(0, x - 4);
            const int last = std::min(CanvasWidth - 1, x + 5);
            const int* column = &inColumn[static_cast<std::size_t>(slot[c]) * CanvasWidth];
            int same = 0;
            for (int xx = first; xx <= last; ++xx) {
                same += column[xx];
            }
            const int all = rows * (last - first + 1);
            if (3 * same > all) {
                continue;
            }
            for (int k = 0; k < 4; ++k) {
                solid[static_cast<std::size_t>((y + k / 2) * CanvasWidth + x + k % 2)] = 1;
            }
        }
    }
    std::vector<ArrowHead> heads;
    std::vector<std::uint8_t> seen(f.pixels.size(), 0);
    std::vector<Point> patch;
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < CanvasWidth; ++x) {
            const auto at = static_cast<std::size_t>(y * CanvasWidth + x);
            if (solid[at] == 0 || seen[at] != 0) {
                continue;
            }
            // The patch: the solid pixels of this colour joined to this one.
            const std::uint8_t colour = f.pixel(x, y);
            patch.clear();
            patch.push_back({x, y});
            seen[at] = 1;
            for (std::size_t i = 0; i < patch.size(); ++i) {
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int px = patch[i].x + dx;
                        const int py = patch[i].y + dy;
                        if (!inside(px, py)) {
                            continue;
                        }
                        const auto p = static_cast<std::size_t>(py * CanvasWidth + px);
                        if (solid[p] != 0 && seen[p] == 0 && f.pixel(px, py) == colour) {
                            seen[p] = 1;
                            patch.push_back({px, py});
                        }
                    }
                }
            }
            bool head = static_cast<int>(patch.size()) >= filledHead;
            for (std::size_t i = 0; !head && i < patch.size(); ++i) {
                for (auto [dx, dy] : std::array<Point, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
                    if (barbFrom(f, patch[i].x, patch[i].y, dx, dy, colour)) {
                        head = true;
                    }
                }
            }
            if (!head) {
                continue;
            }
            // The 45-degree line that leaves the head: the longest diagonal run of the colour
            // from a pixel of the patch onwards. The head points the other way, as an arrow
            // points away from its shaft.
            int best = 0;
            Point shaft{0, 0};
            for (const Point& p : patch) {
                for (Point d : std::array<Point, 4>{{{1, 1}, {1, -1}, {-1, 1}, {-1, -1}}}) {
                    int run = 0;
                    int px = p.x + d.x;
                    int py = p.y + d.y;
                    while (inside(px, py) && f.pixel(px, py) == colour) {
                        if (solid[static_cast<std::size_t>(py * CanvasWidth + px)] == 0) {
                            ++run;
                        }
                        px += d.x;
                        py += d.y;
                    }
                    if (run > best) {
                        best = run;
                        shaft = d;
                    }
                }
            }
            if (best < shaftLength) {
                continue;
            }
            long cx = 0;
            long cy = 0;
            for (const Point& p : patch) {
                cx += p.x;
                cy += p.y;
            }
            const auto n = static_cast<long>(patch.size());
            ArrowHead a;
            a.column = static_cast<int>(cx / n) / CellWidth;
            a.row = static_cast<int>(cy / n) / CellHeight;
            a.colour = colour;
            const bool right = shaft.x < 0;
            const bool down = shaft.y < 0;
            a.symbol = down ? (right ? U'◢' : U'◣') : (right ? U'◥' : U'◤');
            heads.push_back(a);
        }
    }
    return heads;
}

} // namespace molveran
