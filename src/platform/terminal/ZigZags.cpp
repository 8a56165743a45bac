#include "platform/terminal/ZigZags.h"

#include <algorithm>
#include <array>

namespace molveran {

namespace {

// The shortest vertical line that counts, the gap a zig-zag spans, and how far it swings.
constexpr int shortestLine = 4;
constexpr int shortestGap = 20;
constexpr int longestGap = 160;
constexpr int swing = 8;

bool inside(int x, int y) {
    return x >= 0 && x < CanvasWidth && y >= 0 && y < CanvasHeight;
}

} // namespace

std::vector<ZigZag> findZigZags(const Frame& f) {
    std::vector<ZigZag> found;
    // Whether a vertical line of the colour runs down from (x, y) for shortestLine pixels, with
    // pixels of other colours beside it (a line, not the edge of a fill).
    auto lineFrom = [&](int x, int y, std::uint8_t c) {
        for (int k = 0; k < shortestLine; ++k) {
            if (!inside(x, y + k) || f.pixel(x, y + k) != c || !inside(x - 1, y + k) ||
                !inside(x + 1, y + k) || f.pixel(x - 1, y + k) == c || f.pixel(x + 1, y + k) == c) {
                return false;
            }
        }
        return true;
    };
    for (int x = 1; x + 1 < CanvasWidth; ++x) {
        for (int y = shortestLine; y + 1 < CanvasHeight; ++y) {
            const std::uint8_t c = f.pixel(x, y);
            // The last pixel of a vertical line: the one below is not of its colour.
            if (f.pixel(x, y + 1) == c || !lineFrom(x, y - shortestLine + 1, c)) {
                continue;
            }
            const int top = y;
            // A path of the colour through the gap below, within the swing of the column,
            // followed one pixel a row, until the line goes on in the column.
            std::vector<std::pair<int, int>> path;
            int px = x;
            int direction = 0;
            int turns = 0;
            bool left = false;
            bool right = false;
            bool firstRight = false;
            int bottom = -1;
            for (int py = top + 1; py < CanvasHeight && py - top <= longestGap; ++py) {
                if (std::abs(px - x) <= 1 && py - top >= shortestGap && lineFrom(x, py, c)) {
                    bottom = py;
                    break;
                }
                int next = -1;
                for (int dx : {-1, 1}) {
                    const int nx = px + dx;
                    if (std::abs(nx - x) <= swing && inside(nx, py) && f.pixel(nx, py) == c &&
                        (next < 0 || dx == direction)) {
                        next = nx;
                    }
                }
                if (next < 0) {
                    break;
                }
                const int step = next - px;
                if (path.empty()) {
                    firstRight = step > 0;
                } else if (step != direction) {
                    ++turns;
                }
                direction = step;
                px = next;
                left = left || px < x;
                right = right || px > x;
                path.emplace_back(px, py);
            }
            if (bottom < 0 || turns < 2 || !left || !right) {
                continue;
            }
            found.push_back({x, top, bottom, c, firstRight, std::move(path)});
        }
    }
    return found;
}

} // namespace molveran
