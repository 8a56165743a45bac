#include "platform/terminal/CellSymbols.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace molveran {

namespace cellshape {

Mask distances(const Rows& rows) {
    static const auto table = [] {
        std::array<float, W * H> t{};
        for (int dy = 0; dy < H; ++dy) {
            for (int dx = 0; dx < W; ++dx) {
                t[static_cast<std::size_t>(dy * W + dx)] =
                    std::min(distanceCap, std::sqrt(static_cast<float>(dx * dx + dy * dy)));
            }
        }
        return t;
    }();
    Mask d;
    d.fill(distanceCap);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if ((rows[static_cast<std::size_t>(y)] & (0x80 >> x)) == 0) {
                continue;
            }
            for (int yy = 0; yy < H; ++yy) {
                for (int xx = 0; xx < W; ++xx) {
                    float t =
                        table[static_cast<std::size_t>(std::abs(yy - y) * W + std::abs(xx - x))];
                    float& at = d[static_cast<std::size_t>(yy * W + xx)];
                    at = std::min(at, t);
                }
            }
        }
    }
    return d;
}

Rows inverse(const Rows& rows) {
    Rows r;
    for (std::size_t y = 0; y < rows.size(); ++y) {
        r[y] = static_cast<std::uint8_t>(~rows[y]);
    }
    return r;
}

} // namespace cellshape

namespace {

using namespace cellshape;

// Shapes are built in pixels of the 8 x 16 cell: x from the left, y from the top.
struct Shape {
    Rows rows{};

    Shape& set(int x, int y) {
        if (x >= 0 && x < W && y >= 0 && y < H) {
            rows[static_cast<std::size_t>(y)] |= static_cast<std::uint8_t>(0x80 >> x);
        }
        return *this;
    }
    Shape& fill(int x0, int y0, int x1, int y1) { // inclusive
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                set(x, y);
            }
        }
        return *this;
    }
};

// Where the light box-drawing lines lie in an 8 x 16 cell: fonts and terminals that draw them
// put them through the middle, one pixel thick.
constexpr int midX = 3;
constexpr int midY = 7;

// Which neighbouring cells a symbol's line runs into.
enum Link : std::uint8_t { Up = 1, Down = 2, Left = 4, Right = 8 };

Shape lines(bool up, bool down, bool left, bool right) {
    Shape s;
    if (up) {
        s.fill(midX, 0, midX, midY);
    }
    if (down) {
        s.fill(midX, midY, midX, H - 1);
    }
    if (left) {
        s.fill(0, midY, midX, midY);
    }
    if (right) {
        s.fill(midX, midY, W - 1, midY);
    }
    return s;
}

// A rounded corner: the two half lines, with the corner pixel moved inwards on the diagonal.
Shape arc(bool up, bool left) {
    Shape s;
    int dy = up ? -1 : 1;
    int dx = left ? -1 : 1;
    // The vertical half line, stopping two pixels short of the middle.
    for (int y = midY + 2 * dy; y >= 0 && y < H; y += dy) {
        s.set(midX, y);
    }
    for (int x = midX + 2 * dx; x >= 0 && x < W; x += dx) {
        s.set(x, midY);
    }
    s.set(midX + dx, midY + dy);
    return s;
}

Shape diagonal(bool rising) {
    Shape s;
    for (int y = 0; y < H; ++y) {
        int x = y / 2;
        s.set(rising ? W - 1 - x : x, y);
    }
    return s;
}

Shape quadrants(bool topLeft, bool topRight, bool bottomLeft, bool bottomRight) {
    Shape s;
    if (topLeft) {
        s.fill(0, 0, W / 2 - 1, H / 2 - 1);
    }
    if (topRight) {
        s.fill(W / 2, 0, W - 1, H / 2 - 1);
    }
    if (bottomLeft) {
        s.fill(0, H / 2, W / 2 - 1, H - 1);
    }
    if (bottomRight) {
        s.fill(W / 2, H / 2, W - 1, H - 1);
    }
    return s;
}

// Which edges of the cell the set reaches (Up, Down, Left, Right).
std::uint8_t edgesOf(const Rows& rows) {
    std::uint8_t edges = 0;
    if (rows[0] != 0) {
        edges |= 1; // Up
    }
    if (rows[H - 1] != 0) {
        edges |= 2; // Down
    }
    for (std::uint8_t r : rows) {
        if ((r & 0x80) != 0) {
            edges |= 4; // Left
        }
        if ((r & 0x01) != 0) {
            edges |= 8; // Right
        }
    }
    return edges;
}

std::vector<CellSymbol> buildSymbols(SymbolSet set) {
    struct Entry {
        char32_t ch;
        Shape shape;
        std::uint8_t links = 0; // for lines: the neighbours they run into
        bool slanted = false;
    };
    auto box = [](char32_t ch, std::uint8_t links) {
        return Entry{ch,
                     lines((links & Up) != 0, (links & Down) != 0, (links & Left) != 0,
                           (links & Right) != 0),
                     links};
    };
    std::vector<Entry> entries = {
        {U' ', Shape{}},
        {U'\u2588', Shape{}.fill(0, 0, W - 1, H - 1)},     // full block
        {U'\u2580', Shape{}.fill(0, 0, W - 1, H / 2 - 1)}, // upper half
        {U'\u2584', Shape{}.fill(0, H / 2, W - 1, H - 1)}, // lower half
        {U'\u258C', Shape{}.fill(0, 0, W / 2 - 1, H - 1)}, // left half
        {U'\u2590', Shape{}.fill(W / 2, 0, W - 1, H - 1)}, // right half
        box(U'\u2500', Left | Right),
        box(U'\u2502', Up | Down),
        box(U'\u250C', Down | Right),
        box(U'\u2510', Down | Left),
        box(U'\u2514', Up | Right),
        box(U'\u2518', Up | Left),
        box(U'\u251C', Up | Down | Right),
        box(U'\u2524', Up | Down | Left),
        box(U'\u252C', Down | Left | Right),
        box(U'\u2534', Up | Left | Right),
        box(U'\u253C', Up | Down | Left | Right),
    };
    if (set == SymbolSet::Common) {
        Shape cross = diagonal(true);
        for (int y = 0; y < H; ++y) {
            cross.rows[static_cast<std::size_t>(y)] |=
                diagonal(false).rows[static_cast<std::size_t>(y)];
        }
        const std::vector<Entry> more = {
            {U'\u2598', quadrants(true, false, false, false)},
            {U'\u259D', quadrants(false, true, false, false)},
            {U'\u2596', quadrants(false, false, true, false)},
            {U'\u2597', quadrants(false, false, false, true)},
            {U'\u259A', quadrants(true, false, false, true)},
            {U'\u259E', quadrants(false, true, true, false)},
            {U'\u2599', quadrants(true, false, true, true)},
            {U'\u259B', quadrants(true, true, true, false)},
            {U'\u259C', quadrants(true, true, false, true)},
            {U'\u259F', quadrants(false, true, true, true)},
            {U'\u2594', Shape{}.fill(0, 0, W - 1, 1)},         // upper one eighth
            {U'\u2581', Shape{}.fill(0, H - 2, W - 1, H - 1)}, // lower one eighth
            {U'\u258F', Shape{}.fill(0, 0, 0, H - 1)},         // left one eighth
            {U'\u2595', Shape{}.fill(W - 1, 0, W - 1, H - 1)}, // right one eighth
            {U'\u2582', Shape{}.fill(0, H - 4, W - 1, H - 1)}, // lower quarter
            {U'\u2583', Shape{}.fill(0, H - 6, W - 1, H - 1)}, // lower three eighths
            {U'\u2585', Shape{}.fill(0, H - 10, W - 1, H - 1)},
            {U'\u2586', Shape{}.fill(0, H - 12, W - 1, H - 1)},
            {U'\u2587', Shape{}.fill(0, H - 14, W - 1, H - 1)},
            {U'\u258E', Shape{}.fill(0, 0, 1, H - 1)}, // left quarter
            {U'\u258D', Shape{}.fill(0, 0, 2, H - 1)},
            {U'\u258B', Shape{}.fill(0, 0, 4, H - 1)},
            {U'\u258A', Shape{}.fill(0, 0, 5, H - 1)},
            {U'\u2589', Shape{}.fill(0, 0, 6, H - 1)},
            {U'\u256D', arc(false, false), Down | Right},
            {U'\u256E', arc(false, true), Down | Left},
            {U'\u256F', arc(true, true), Up | Left},
            {U'\u2570', arc(true, false), Up | Right},
            {U'\u2571', diagonal(true), 0, true},
            {U'\u2572', diagonal(false), 0, true},
            {U'\u2573', cross, 0, true},
        };
        entries.insert(entries.end(), more.begin(), more.end());
    }
    std::vector<CellSymbol> made;
    made.reserve(entries.size());
    for (const Entry& e : entries) {
        made.push_back({e.ch, e.shape.rows, distances(e.shape.rows),
                        distances(inverse(e.shape.rows)), e.links, e.slanted, edgesOf(e.shape.rows),
                        edgesOf(inverse(e.shape.rows))});
    }
    return made;
}

} // namespace

const std::vector<CellSymbol>& cellSymbols(SymbolSet set) {
    // Made the first time a picture is worked out, not at start-up: the text screen never
    // needs them.
    if (set == SymbolSet::Cp437) {
        static const std::vector<CellSymbol> cp437 = buildSymbols(SymbolSet::Cp437);
        return cp437;
    }
    static const std::vector<CellSymbol> common = buildSymbols(SymbolSet::Common);
    return common;
}

} // namespace molveran
