#include "platform/terminal/RingShapes.h"

#include "platform/MidpointCircle.h"

#include <algorithm>

namespace molveran {

namespace {

constexpr int smallest = 12;
constexpr int largest = 48;

bool inside(int x, int y) {
    return x >= 0 && x < CanvasWidth && y >= 0 && y < CanvasHeight;
}

// The pixels of the midpoint circle of the radius around (0, 0), as the canvas draws it, each
// once, in order.
std::vector<std::pair<int, int>> circleOffsets(int radius) {
    std::vector<std::pair<int, int>> out;
    midpointCircle(radius, [&](int x, int y) {
        for (auto [px, py] :
             {std::pair{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}}) {
            out.emplace_back(px, py);
        }
    });
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// The offsets of every radius that findRings tries (and the rings two pixels inside and
// outside), made once: the search tries each radius at every candidate top.
const std::vector<std::pair<int, int>>& offsetsOf(int radius) {
    static const auto table = [] {
        std::vector<std::vector<std::pair<int, int>>> t;
        for (int r = 0; r <= largest + 2; ++r) {
            t.push_back(circleOffsets(r));
        }
        return t;
    }();
    return table[static_cast<std::size_t>(radius)];
}

} // namespace

std::vector<std::pair<int, int>> ringPixels(const Ring& ring) {
    std::vector<std::pair<int, int>> out = ring.radius >= 0 && ring.radius <= largest + 2
                                               ? offsetsOf(ring.radius)
                                               : circleOffsets(ring.radius);
    for (auto& [x, y] : out) {
        x += ring.x;
        y += ring.y;
    }
    return out;
}

std::vector<Ring> findRings(const Frame& f) {
    std::vector<Ring> rings;
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < CanvasWidth;) {
            const std::uint8_t c = f.pixel(x, y);
            int end = x;
            while (end + 1 < CanvasWidth && f.pixel(end + 1, y) == c) {
                ++end;
            }
            const int length = end - x + 1;
            // The top of a circle of radius r is a flat run of about r / 2 pixels, with the
            // outline going on one row lower at both ends.
            // One pixel thick: neither above nor below its middle of its colour.
            const bool top = length >= 5 && length <= largest && y > 0 && y + 1 < CanvasHeight &&
                             x > 0 && end + 1 < CanvasWidth &&
                             f.pixel(x + length / 2, y - 1) != c &&
                             f.pixel(x + length / 2, y + 1) != c && f.pixel(x - 1, y + 1) == c &&
                             f.pixel(end + 1, y + 1) == c;
            if (top) {
                for (int r = smallest; r <= largest; ++r) {
                    for (int cx = x + length / 2 - 1; cx <= x + length / 2 + 1; ++cx) {
                        Ring ring{cx, y + r, r, c};
                        if (!inside(cx - r, y) || !inside(cx + r, y + 2 * r) ||
                            std::any_of(rings.begin(), rings.end(),
                                        [&](const Ring& o) { return o == ring; })) {
                            continue;
                        }
                        // At least 95 % of the outline: given up at the first miss too many.
                        const auto& points = offsetsOf(r);
                        long missing = 0;
                        for (auto [px, py] : points) {
                            if (f.pixel(cx + px, y + r + py) != c &&
                                20 * ++missing > static_cast<long>(points.size())) {
                                break;
                            }
                        }
                        if (20 * missing > static_cast<long>(points.size())) {
                            continue;
                        }
                        // A line: two pixels inside and outside the outline are mostly of
                        // other colours (a filled disc, or a ring cut out of a fill, is none).
                        const Ring in{cx, y + r, r - 2, c};
                        const Ring out{cx, y + r, r + 2, c};
                        long beside = 0;
                        long total = 0;
                        for (const Ring& other : {in, out}) {
                            for (const auto& p : ringPixels(other)) {
                                ++total;
                                beside +=
                                    inside(p.first, p.second) && f.pixel(p.first, p.second) == c
                                        ? 1
                                        : 0;
                            }
                        }
                        if (5 * beside <= total) {
                            rings.push_back(ring);
                        }
                    }
                }
            }
            x = end + 1;
        }
    }
    return rings;
}

} // namespace molveran
