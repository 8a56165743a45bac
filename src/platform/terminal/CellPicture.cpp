#include "platform/terminal/CellPicture.h"

#include "platform/Cp437.h"
#include "platform/terminal/ArrowHeads.h"
#include "platform/terminal/RingShapes.h"
#include "platform/terminal/ZigZags.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace molveran {

namespace {

using namespace cellshape;

// The price of a pixel whose colour is neither of the two colours a cell shows, for each full
// step (255) of colour distance to the colour it is shown in: a white line shown as blue fill
// costs more than a few black pixels shown as blue.
constexpr float strayColourWeight = 2.0f;
// A pixel a symbol shows in a colour that is not there costs this much on top of its distance:
// a line shown thicker than it is looks wrong even where its pixels lie close to the line.
constexpr float extraInk = 3.0f;
// The price of each neighbouring cell that a line runs on into and that the symbol chosen
// does not reach: a curve of few pixels in a cell still joins the cells around it.
constexpr float brokenLine = 30.0f;
// Pixels of one-pixel lines (a colour unlike both neighbours across it) count this many times
// over: the lines are what makes a drawing recognisable, more than where one fill ends.
constexpr float lineWeight = 4.0f;
// A background the terminal cannot show is taken only when nothing else is possible.
constexpr float forbiddenBackground = 1e6f;

// Whether the pixels of the set (among the known ones) have no horizontal or vertical run of
// more than three: a slanted line or a curve rather than a straight one or a block.
bool slanted(const Rows& set, const Rows& known) {
    constexpr int longest = 3;
    for (int y = 0; y < H; ++y) {
        int run = 0;
        for (int x = 0; x < W; ++x) {
            bool in = ((set[static_cast<std::size_t>(y)] & known[static_cast<std::size_t>(y)]) &
                       (0x80 >> x)) != 0;
            run = in ? run + 1 : 0;
            if (run > longest) {
                return false;
            }
        }
    }
    for (int x = 0; x < W; ++x) {
        int run = 0;
        for (int y = 0; y < H; ++y) {
            bool in = ((set[static_cast<std::size_t>(y)] & known[static_cast<std::size_t>(y)]) &
                       (0x80 >> x)) != 0;
            run = in ? run + 1 : 0;
            if (run > longest) {
                return false;
            }
        }
    }
    return true;
}

int distance(Rgb a, Rgb b) {
    int dr = a.r - b.r;
    int dg = a.g - b.g;
    int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

} // namespace

CellPicture::CellPicture(SymbolSet symbols) : set_(symbols) {}

void CellPicture::setBrightBackgrounds(bool allowed) {
    if (allowed != brightBackgrounds_) {
        brightBackgrounds_ = allowed;
        valid_ = false;
    }
}

void CellPicture::setSymbolSet(SymbolSet symbols) {
    if (symbols != set_) {
        set_ = symbols;
        valid_ = false;
    }
}

std::uint8_t CellPicture::Surroundings::links(std::uint8_t colour) const {
    std::uint8_t links = 0;
    for (int x = 0; x < W; ++x) {
        if (at(x, 0) == colour) {
            links |= Up;
        }
        if (at(x, H - 1) == colour) {
            links |= Down;
        }
    }
    for (int y = 0; y < H; ++y) {
        if (at(0, y) == colour) {
            links |= Left;
        }
        if (at(W - 1, y) == colour) {
            links |= Right;
        }
    }
    return links;
}

std::uint8_t CellPicture::Surroundings::continues(std::uint8_t colour) const {
    auto across = [&](int x, int y, int dx, int dy) {
        if (at(x, y) != colour) {
            return false;
        }
        for (int k = -1; k <= 1; ++k) {
            if (at(x + dx + (dx == 0 ? k : 0), y + dy + (dy == 0 ? k : 0)) == colour) {
                return true;
            }
        }
        return false;
    };
    std::uint8_t edges = 0;
    for (int x = 0; x < W; ++x) {
        if (across(x, 0, 0, -1)) {
            edges |= Up;
        }
        if (across(x, H - 1, 0, 1)) {
            edges |= Down;
        }
    }
    for (int y = 0; y < H; ++y) {
        if (across(0, y, -1, 0)) {
            edges |= Left;
        }
        if (across(W - 1, y, 1, 0)) {
            edges |= Right;
        }
    }
    return edges;
}

TerminalCell CellPicture::matchCell(const std::array<std::uint8_t, N>& pixels,
                                    const Palette& palette) const {
    Surroundings around{};
    for (int y = -1; y <= H; ++y) {
        for (int x = -1; x <= W; ++x) {
            around.at(x, y) = pixels[static_cast<std::size_t>(std::clamp(y, 0, H - 1) * W +
                                                              std::clamp(x, 0, W - 1))];
        }
    }
    return match(around, palette);
}

TerminalCell CellPicture::match(const Surroundings& around, const Palette& palette) const {
    std::array<std::uint8_t, N> pixels{};
    std::array<float, N> weights{};
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const std::uint8_t c = around.at(x, y);
            const bool across = around.at(x - 1, y) != c && around.at(x + 1, y) != c;
            const bool along = around.at(x, y - 1) != c && around.at(x, y + 1) != c;
            pixels[static_cast<std::size_t>(y * W + x)] = c;
            weights[static_cast<std::size_t>(y * W + x)] = across || along ? lineWeight : 1.0f;
        }
    }
    std::array<int, 16> counts{};
    for (std::uint8_t p : pixels) {
        ++counts[p & 15];
    }
    std::array<std::uint8_t, 16> order{};
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<std::uint8_t>(i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return counts[a] > counts[b]; });
    int present =
        static_cast<int>(std::count_if(counts.begin(), counts.end(), [](int c) { return c > 0; }));
    auto backgroundAllowed = [&](std::uint8_t c) { return brightBackgrounds_ || c < 8; };

    if (present == 1) {
        std::uint8_t c = order[0];
        if (backgroundAllowed(c)) {
            return {U' ', c, c};
        }
        return {U'\u2588', c, 0};
    }

    // The pair of colours to show is chosen among the three most frequent ones, together with
    // the symbol: a thin line in a third colour may matter more than a few pixels of a second.
    const int candidates = std::min(present, 3);
    TerminalCell best{};
    float bestCost = std::numeric_limits<float>::infinity();
    struct Stray {
        int x, y;
        float toA, toB; // the price of showing it in a, in b
    };
    std::vector<Stray> strays;
    // Every price is at least 0, so a symbol that costs nothing cannot be beaten.
    for (int i = 0; i < candidates && bestCost > 0; ++i) {
        for (int j = i + 1; j < candidates && bestCost > 0; ++j) {
            const std::uint8_t a = order[static_cast<std::size_t>(i)];
            const std::uint8_t b = order[static_cast<std::size_t>(j)];
            Rows inB{};    // the pixels of colour b
            Rows either{}; // the pixels of colour a or b
            strays.clear();
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    const auto p = static_cast<std::size_t>(y * W + x);
                    const std::uint8_t c = pixels[p] & 15;
                    const auto bit = static_cast<std::uint8_t>(0x80 >> x);
                    if (c == b) {
                        inB[static_cast<std::size_t>(y)] |= bit;
                    }
                    if (c == a || c == b) {
                        either[static_cast<std::size_t>(y)] |= bit;
                    } else {
                        float w = strayColourWeight * weights[p] / 255.0f;
                        strays.push_back(
                            {x, y,
                             w * std::sqrt(static_cast<float>(distance(palette[c], palette[a]))),
                             w * std::sqrt(static_cast<float>(distance(palette[c], palette[b])))});
                    }
                }
            }
            // The cell's pixels of colour b against the pixels a symbol shows in b: each pixel
            // of either that the other lacks costs its distance to the other's nearest pixel.
            // A pixel of another colour costs how far its colour is from the one it is shown in.
            Mask near = distances(inB);
            for (float& d : near) {
                if (d > 0) {
                    d += extraInk;
                }
            }
            const std::uint8_t linksA = around.links(a);
            const std::uint8_t linksB = around.links(b);
            // Only lines of b matter here: a drawing of fills has no thin lines to keep joined.
            const std::uint8_t runsOnB = around.continues(b);
            const bool slantedA = slanted(inverse(inB), either);
            const bool slantedB = slanted(inB, either);
            for (const CellSymbol& s : cellSymbols(set_)) {
                if (bestCost <= 0) {
                    break;
                }
                // A line symbol only where the drawing reaches each edge that the symbol's line
                // runs to, so that a straight line never turns into a corner that leads nowhere.
                // A slanted line only for slanted drawing: none of its own straight runs is long.
                const bool asB = (s.links & linksB) == s.links && (!s.slanted || slantedB);
                const bool asA = (s.links & linksA) == s.links && (!s.slanted || slantedA);
                if (!asA && !asB) {
                    continue;
                }
                float symbolInB = 0; // the symbol's ink shown in b, on a
                float symbolInA = 0; // the symbol's ink shown in a, on b
                for (int y = 0; y < H; ++y) {
                    const auto image = inB[static_cast<std::size_t>(y)];
                    const auto known = either[static_cast<std::size_t>(y)];
                    const auto shape = s.rows[static_cast<std::size_t>(y)];
                    for (int x = 0; x < W; ++x) {
                        const auto p = static_cast<std::size_t>(y * W + x);
                        const int bit = 0x80 >> x;
                        if ((image & bit) != 0) {
                            symbolInB += s.near[p];
                            symbolInA += s.nearInverse[p];
                        }
                        if ((known & bit) == 0) {
                            continue;
                        }
                        if ((shape & bit) != 0) {
                            symbolInB += near[p];
                        } else {
                            symbolInA += near[p];
                        }
                    }
                }
                for (const Stray& st : strays) {
                    bool ink = (s.rows[static_cast<std::size_t>(st.y)] & (0x80 >> st.x)) != 0;
                    symbolInB += ink ? st.toB : st.toA;
                    symbolInA += ink ? st.toA : st.toB;
                }
                // A line that runs on into the neighbours on both sides (or more) is kept
                // joined: a symbol that stops short of where it runs on pays for each break.
                if (std::popcount(unsigned{runsOnB}) >= 2) {
                    symbolInB += brokenLine *
                                 static_cast<float>(std::popcount(unsigned(runsOnB & ~s.edges)));
                    symbolInA +=
                        brokenLine *
                        static_cast<float>(std::popcount(unsigned(runsOnB & ~s.edgesInverse)));
                }
                if (!backgroundAllowed(a)) {
                    symbolInB += forbiddenBackground;
                }
                if (!backgroundAllowed(b)) {
                    symbolInA += forbiddenBackground;
                }
                if (asB && symbolInB < bestCost) {
                    bestCost = symbolInB;
                    best = {s.ch, b, a};
                }
                if (asA && symbolInA < bestCost) {
                    bestCost = symbolInA;
                    best = {s.ch, a, b};
                }
            }
        }
    }
    // A blank shows only its background, a full block only its foreground: say so plainly.
    if (best.ch == U' ') {
        best.fg = best.bg;
    } else if (best.ch == U'\u2588' && backgroundAllowed(best.fg)) {
        best = {U' ', best.fg, best.fg};
    }
    return best;
}

std::size_t CellPicture::SurroundingsHash::operator()(const Surroundings& s) const {
    // The pixels eight at a time, each word multiplied in and folded (as FNV does byte by byte).
    std::uint64_t h = 14695981039346656037ull;
    std::size_t at = 0;
    for (; at + 8 <= s.pixels.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, s.pixels.data() + at, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; at < s.pixels.size(); ++at) {
        h = (h ^ s.pixels[at]) * 1099511628211ull;
    }
    return static_cast<std::size_t>(h);
}

const std::vector<TerminalCell>& CellPicture::update(const Frame& frame) {
    const auto cellCount = static_cast<std::size_t>(CanvasColumns * CanvasRows);
    if (!valid_ || frame.palette != palette_) {
        known_.clear();
    }
    bool all = !valid_ || frame.palette != palette_ || pixels_.size() != frame.pixels.size();
    if (all || frame.pixels != raw_) {
        findFeatures(frame);
    }
    auto drawn = [&](int x, int y) {
        return drawn_[static_cast<std::size_t>(y * CanvasWidth + x)];
    };
    if (cells_.size() != cellCount) {
        cells_.assign(cellCount, TerminalCell{});
        matched_.assign(cellCount, TerminalCell{});
        all = true;
    }
    for (int row = 0; row < CanvasRows; ++row) {
        for (int column = 0; column < CanvasColumns; ++column) {
            // A cell depends on its own pixels and on the ring of pixels around it.
            bool changed = all;
            for (int y = std::max(0, row * H - 1);
                 !changed && y <= std::min(CanvasHeight - 1, row * H + H); ++y) {
                for (int x = std::max(0, column * W - 1);
                     x <= std::min(CanvasWidth - 1, column * W + W); ++x) {
                    auto at = static_cast<std::size_t>(y * CanvasWidth + x);
                    if (pixels_[at] != drawn_[at]) {
                        changed = true;
                        break;
                    }
                }
            }
            auto i = static_cast<std::size_t>(row * CanvasColumns + column);
            if (changed) {
                Surroundings around{};
                for (int y = -1; y <= H; ++y) {
                    for (int x = -1; x <= W; ++x) {
                        // Beyond the canvas, as the nearest pixel on it.
                        int px = std::clamp(column * W + x, 0, CanvasWidth - 1);
                        int py = std::clamp(row * H + y, 0, CanvasHeight - 1);
                        around.at(x, y) = drawn(px, py);
                    }
                }
                auto [at, added] = known_.try_emplace(around);
                if (added) {
                    at->second = match(around, frame.palette);
                }
                matched_[i] = at->second;
            }
            const GlyphCell& g = frame.glyphs[i];
            if (g.hasChar()) {
                // The printed character itself, so that every label and value reads as text.
                cells_[i] = {cp437ToUnicode(static_cast<std::uint8_t>(g.ch)),
                             static_cast<std::uint8_t>(g.fg & 15), 0};
            } else {
                cells_[i] = matched_[i];
            }
        }
    }
    drawFeatures(frame);
    // A picture has a few hundred kinds of cell; a bound for pictures that are not drawings.
    constexpr std::size_t knownLimit = 8192;
    if (known_.size() > knownLimit) {
        known_.clear();
    }
    pixels_ = drawn_;
    palette_ = frame.palette;
    valid_ = true;
    return cells_;
}

} // namespace molveran
