#include "platform/terminal/picture/CellDrawing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <type_traits>
#include <variant>

namespace molveran {

namespace {

constexpr int W = CellWidth;
constexpr int H = CellHeight;

// Strokes this long or shorter at the end of a diagonal are the barbs of an arrowhead.
constexpr int barbLength = 6;
// Circles of at least this radius are boxes of cells: two rows high, four columns wide.
constexpr int boxRadius = CellHeight;
// A diagonal is a slant in each cell that holds at least this many of its pixels.
constexpr int slantPixels = 3;
// The diagonals of a zig-zag are no longer than a cell is high, and stay within a cell's
// width of the vertical they zig-zag along.
constexpr int zigZagStroke = CellHeight;
constexpr int zigZagWidth = CellWidth;
// Above this many items the lines are drawn without looking at what touches what, each pair
// of items being looked at (a bound on the work for pictures that are not drawings of a few
// hundred lines, such as the program's).
constexpr std::size_t itemLimit = 1024;

int floorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
int columnOf(int x) {
    return floorDiv(x, W);
}
int rowOf(int y) {
    return floorDiv(y, H);
}
bool onGrid(int row, int column) {
    return row >= 0 && row < CanvasRows && column >= 0 && column < CanvasColumns;
}
int sign(int v) {
    return (v > 0) - (v < 0);
}
int chebyshev(Point a, Point b) {
    return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
}

struct Line {
    Point from;
    Point to;
    std::uint8_t colour = 15;

    Step step() const { return {sign(to.x - from.x), sign(to.y - from.y)}; }
    int length() const { return std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)); }
    Point at(int k) const { return {from.x + k * step().x, from.y + k * step().y}; }
};

// Whether p is one of the line's pixels or next to one.
bool touches(const Line& l, Point p) {
    const Step s = l.step();
    int k = 0;
    if (s.x == 0) {
        k = (p.y - l.from.y) * s.y;
    } else if (s.y == 0) {
        k = (p.x - l.from.x) * s.x;
    } else {
        k = ((p.x - l.from.x) * s.x + (p.y - l.from.y) * s.y) / 2;
    }
    for (int d = -1; d <= 1; ++d) {
        if (chebyshev(l.at(std::clamp(k + d, 0, l.length())), p) <= 1) {
            return true;
        }
    }
    return false;
}

// Four times the square of p's distance from the centre: whole numbers to compare with
// (2 r)^2 for distances r of whole and half pixels.
long long fourDistanceSquared(Point p, Point centre) {
    const long long dx = p.x - centre.x;
    const long long dy = p.y - centre.y;
    return 4 * (dx * dx + dy * dy);
}

// Within 1.5 pixels of the ring: radius - 1.5 <= d <= radius + 1.5.
bool touchesRing(const drawn::Circle& c, Point p) {
    const long long d4 = fourDistanceSquared(p, c.centre);
    const long long outer = 2LL * c.radius + 3;
    const long long inner = 2LL * c.radius - 3;
    return d4 <= outer * outer && (inner <= 0 || d4 >= inner * inner);
}

// A horizontal or vertical stroke, and the cells it takes.
struct Straight {
    Line line;
    bool vertical = false;
    int lo = 0; // its pixels along it, lo to hi
    int hi = 0;
    int across = 0; // its x (vertical) or y (horizontal)
    bool loFree = false;
    bool hiFree = false;
    int lane = 0; // its column (vertical) or row (horizontal)
    bool moved = false;
    int first = 0; // the cells along it
    int last = 0;
    bool firstFull = false; // whether the end cells have the line across them, not to the middle
    bool lastFull = false;
    bool barb = false;

    Point loEnd() const { return vertical ? Point{across, lo} : Point{lo, across}; }
    Point hiEnd() const { return vertical ? Point{across, hi} : Point{hi, across}; }
};

// A diagonal stroke and the cells that hold enough of its pixels, from its start on.
struct Diagonal {
    Line line;
    bool zigZag = false;
    struct Cell {
        int row;
        int column;
        int pixels;
    };
    std::vector<Cell> cells;
    std::vector<std::pair<int, int>> slanted; // (row, column) where it is drawn
};

struct Head {
    std::size_t diagonal;
    Point tip;
    Step points;
};

// A circle drawn as a box of cells.
struct CellBox {
    drawn::Circle circle;
    int top;
    int bottom;
    int left;
    int right;

    bool border(int row, int column) const {
        return row >= top && row <= bottom && column >= left && column <= right &&
               (row == top || row == bottom || column == left || column == right);
    }
    bool inside(int row, int column) const {
        return row > top && row < bottom && column > left && column < right;
    }
};

class Builder {
public:
    explicit Builder(CellDrawing& out) : out_(out) {}

    void take(const DrawnItem& item) {
        std::visit(
            [&](const auto& d) {
                using T = std::decay_t<decltype(d)>;
                if constexpr (std::is_same_v<T, drawn::Stroke>) {
                    addStroke({d.from, d.to, d.colour});
                } else if constexpr (std::is_same_v<T, drawn::Box>) {
                    // The edges as the canvas draws them.
                    const Point a = d.corner1;
                    const Point b = d.corner2;
                    addStroke({{a.x, b.y}, {b.x, b.y}, d.colour});
                    addStroke({{a.x, a.y}, {b.x, a.y}, d.colour});
                    addStroke({{b.x, a.y}, {b.x, b.y}, d.colour});
                    addStroke({{a.x, a.y}, {a.x, b.y}, d.colour});
                } else if constexpr (std::is_same_v<T, drawn::Dot>) {
                    dots_.push_back(d);
                } else if constexpr (std::is_same_v<T, drawn::Circle>) {
                    circles_.push_back(d);
                } else if constexpr (std::is_same_v<T, drawn::Text>) {
                    texts_.push_back(d);
                }
                // Fills draw no lines; scrolls end a part (see drawInCells).
            },
            item);
    }

    // Draws what was taken into the cells, over what is there.
    void draw() {
        look_ = straights_.size() + diagonals_.size() + circles_.size() + dots_.size() <= itemLimit;
        findZigZags();
        if (look_) {
            findHeads();
        }
        findFreeEnds();
        placeStraights();
        findBoxes();
        drawStraights();
        drawBoxes();
        drawZigZags();
        drawDiagonals();
        drawHeads();
        drawSmallCircles();
        drawSpecks();
        for (const drawn::Text& t : texts_) {
            if (onGrid(t.row - 1, t.column - 1)) {
                CellShape& c = out_.at(t.row - 1, t.column - 1);
                c.text = t.ch;
                c.colour = t.colour;
            }
        }
        straights_.clear();
        diagonals_.clear();
        circles_.clear();
        dots_.clear();
        texts_.clear();
        boxes_.clear();
        heads_.clear();
    }

private:
    void addStroke(Line l) {
        if (l.from == l.to) {
            dots_.push_back({l.from, l.colour});
            return;
        }
        if (l.from.x != l.to.x && l.from.y != l.to.y) {
            diagonals_.push_back({l, false, {}, {}});
            return;
        }
        Straight s;
        s.line = l;
        s.vertical = l.from.x == l.to.x;
        s.across = s.vertical ? l.from.x : l.from.y;
        s.lo = s.vertical ? std::min(l.from.y, l.to.y) : std::min(l.from.x, l.to.x);
        s.hi = s.vertical ? std::max(l.from.y, l.to.y) : std::max(l.from.x, l.to.x);
        straights_.push_back(s);
    }

    // Chains of three or more short diagonals, each starting where the one before ended, that
    // go the same way up or down and turn left and right in turn near one vertical.
    void findZigZags() {
        std::size_t i = 0;
        while (i < diagonals_.size()) {
            std::size_t j = i;
            const Line& start = diagonals_[i].line;
            auto fits = [&](const Line& l) {
                return l.length() <= zigZagStroke &&
                       std::abs(l.to.x - start.from.x) <= zigZagWidth &&
                       std::abs(l.from.x - start.from.x) <= zigZagWidth;
            };
            if (fits(start)) {
                while (j + 1 < diagonals_.size()) {
                    const Line& a = diagonals_[j].line;
                    const Line& b = diagonals_[j + 1].line;
                    if (!(b.from == a.to) || b.step().y != a.step().y || b.step().x == a.step().x ||
                        !fits(b)) {
                        break;
                    }
                    ++j;
                }
            }
            if (j - i + 1 >= 3) {
                int top = start.from.y;
                int bottom = start.from.y;
                for (std::size_t k = i; k <= j; ++k) {
                    diagonals_[k].zigZag = true;
                    top = std::min(top, diagonals_[k].line.to.y);
                    bottom = std::max(bottom, diagonals_[k].line.to.y);
                }
                zigZags_.push_back({start, rowOf(top), rowOf(bottom)});
                i = j + 1;
            } else {
                ++i;
            }
        }
    }

    void findHeads() {
        for (std::size_t d = 0; d < diagonals_.size(); ++d) {
            if (diagonals_[d].zigZag) {
                continue;
            }
            const Line& l = diagonals_[d].line;
            for (const Point tip : {l.from, l.to}) {
                bool found = false;
                for (Straight& s : straights_) {
                    if (!s.barb && s.hi - s.lo <= barbLength &&
                        (chebyshev(s.loEnd(), tip) <= 1 || chebyshev(s.hiEnd(), tip) <= 1)) {
                        s.barb = true;
                        found = true;
                    }
                }
                if (!found) {
                    continue;
                }
                const Step along = l.step();
                heads_.push_back({d, tip, tip == l.to ? along : Step{-along.x, -along.y}});
                // The pixels that fill the head in.
                std::erase_if(
                    dots_, [&](const drawn::Dot& p) { return chebyshev(p.at, tip) <= barbLength; });
            }
        }
        std::erase_if(straights_, [](const Straight& s) { return s.barb; });
    }

    // An end is free when it touches no other line and no circle.
    void findFreeEnds() {
        auto touched = [&](Point p, const Straight* self) {
            for (const Straight& s : straights_) {
                if (&s != self && touches(s.line, p)) {
                    return true;
                }
            }
            for (const Diagonal& d : diagonals_) {
                if (touches(d.line, p)) {
                    return true;
                }
            }
            return std::any_of(circles_.begin(), circles_.end(),
                               [&](const drawn::Circle& c) { return touchesRing(c, p); });
        };
        for (Straight& s : straights_) {
            s.loFree = look_ && !touched(s.loEnd(), &s);
            s.hiFree = look_ && !touched(s.hiEnd(), &s);
        }
    }

    // Each stroke's column (vertical) or row (horizontal); of two parallel strokes in the same
    // one, side by side, the second moves on to the next.
    void placeStraights() {
        for (Straight& s : straights_) {
            s.lane = s.vertical ? columnOf(s.across) : rowOf(s.across);
        }
        std::vector<Straight*> order;
        for (Straight& s : straights_) {
            order.push_back(&s);
        }
        std::stable_sort(order.begin(), order.end(), [](const Straight* a, const Straight* b) {
            return a->vertical != b->vertical ? a->vertical : a->across < b->across;
        });
        if (look_) {
            for (std::size_t j = 0; j < order.size(); ++j) {
                Straight& b = *order[j];
                for (std::size_t i = 0; i < j; ++i) {
                    const Straight& a = *order[i];
                    if (a.vertical == b.vertical && a.across < b.across && a.lane == b.lane &&
                        a.lo <= b.hi && b.lo <= a.hi) {
                        b.lane = a.lane + 1;
                        b.moved = true;
                        break;
                    }
                }
            }
        }
        const int size[2] = {W, H};
        for (Straight& s : straights_) {
            const int cell = size[s.vertical ? 1 : 0];
            auto cellAlong = [&](int v) { return floorDiv(v, cell); };
            if (s.loFree && s.hiFree) {
                // As long in cells as in pixels, centred where it is.
                const int centre = cellAlong(floorDiv(s.lo + s.hi, 2));
                // The length in cells rounded half up, in whole numbers.
                const int count = std::max(1, (2 * (s.hi - s.lo + 1) + cell) / (2 * cell));
                const int half = count / 2;
                s.first = centre - half;
                s.last = centre + half;
                s.firstFull = s.lastFull = count % 2 == 1;
                continue;
            }
            // An end that touches a stroke moved aside goes with it.
            auto endCell = [&](Point p, int v) {
                for (const Straight& t : straights_) {
                    if (t.moved && t.vertical != s.vertical && touches(t.line, p)) {
                        return t.lane;
                    }
                }
                return cellAlong(v);
            };
            s.first = endCell(s.loEnd(), s.lo);
            s.last = endCell(s.hiEnd(), s.hi);
            s.firstFull = s.lastFull = s.first == s.last;
        }
    }

    void findBoxes() {
        for (const drawn::Circle& c : circles_) {
            if (c.radius < boxRadius) {
                continue;
            }
            boxes_.push_back({c, rowOf(c.centre.y - c.radius), rowOf(c.centre.y + c.radius),
                              columnOf(c.centre.x - c.radius), columnOf(c.centre.x + c.radius)});
        }
    }

    bool inBox(const Straight& s) const {
        return std::any_of(boxes_.begin(), boxes_.end(), [&](const CellBox& b) {
            return s.vertical ? b.inside(s.first, s.lane) && b.inside(s.last, s.lane)
                              : b.inside(s.lane, s.first) && b.inside(s.lane, s.last);
        });
    }

    bool onBorder(int row, int column) const {
        return std::any_of(boxes_.begin(), boxes_.end(),
                           [&](const CellBox& b) { return b.border(row, column); });
    }

    // Whether a diagonal goes on from the end of a stroke the way the stroke goes (`way` -1 at
    // its low end, +1 at its high end): the line then runs to the edge of the end's cell, where
    // the slant takes it up.
    bool goesOnAslant(const Straight& s, Point end, int way) const {
        return look_ && std::any_of(diagonals_.begin(), diagonals_.end(), [&](const Diagonal& d) {
                   for (const auto& [at, away] :
                        {std::pair{d.line.from, d.line.step()},
                         std::pair{d.line.to, Step{-d.line.step().x, -d.line.step().y}}}) {
                       if (chebyshev(at, end) <= 1 && (s.vertical ? away.y : away.x) == way) {
                           return true;
                       }
                   }
                   return false;
               });
    }

    // A stroke that ends on the circle of a box ends on the box's side, whichever cell beside
    // it the end is in, so that the box joins it.
    void reachBoxes(Straight& s) const {
        for (const CellBox& b : boxes_) {
            if (s.vertical ? s.lane < b.left || s.lane > b.right
                           : s.lane < b.top || s.lane > b.bottom) {
                continue;
            }
            const int centre = s.vertical ? b.circle.centre.y : b.circle.centre.x;
            for (int* end : {&s.first, &s.last}) {
                const Point at = end == &s.first ? s.loEnd() : s.hiEnd();
                const int along = s.vertical ? at.y : at.x;
                if (!touchesRing(b.circle, at)) {
                    continue;
                }
                const int side = along < centre ? (s.vertical ? b.top : b.left)
                                                : (s.vertical ? b.bottom : b.right);
                *end = side;
            }
            if (s.first > s.last) {
                std::swap(s.first, s.last);
            }
        }
    }

    void drawStraights() {
        for (Straight& s : straights_) {
            const std::uint8_t back = s.vertical ? arm::North : arm::West;
            const std::uint8_t on = s.vertical ? arm::South : arm::East;
            const bool heavy = inBox(s);
            auto cellAt = [&](int k) {
                return s.vertical ? std::pair{k, s.lane} : std::pair{s.lane, k};
            };
            reachBoxes(s);
            if (!s.loFree && !s.firstFull &&
                !onBorder(cellAt(s.first).first, cellAt(s.first).second) &&
                goesOnAslant(s, s.loEnd(), -1)) {
                s.firstFull = true;
            }
            if (!s.hiFree && !s.lastFull &&
                !onBorder(cellAt(s.last).first, cellAt(s.last).second) &&
                goesOnAslant(s, s.hiEnd(), 1)) {
                s.lastFull = true;
            }
            for (int k = std::max(s.first, -1); k <= s.last && k <= CanvasRows + CanvasColumns;
                 ++k) {
                const int row = s.vertical ? k : s.lane;
                const int column = s.vertical ? s.lane : k;
                if (!onGrid(row, column)) {
                    continue;
                }
                std::uint8_t arms = 0;
                if (k > s.first || s.firstFull) {
                    arms |= back;
                }
                if (k < s.last || s.lastFull) {
                    arms |= on;
                }
                CellShape& c = out_.at(row, column);
                (heavy ? c.heavy : c.arms) |= arms;
                c.colour = s.line.colour;
            }
        }
    }

    void drawBoxes() {
        for (const CellBox& b : boxes_) {
            for (int row = std::max(b.top, 0); row <= std::min(b.bottom, CanvasRows - 1); ++row) {
                for (int column = std::max(b.left, 0);
                     column <= std::min(b.right, CanvasColumns - 1); ++column) {
                    if (!b.border(row, column)) {
                        continue;
                    }
                    CellShape& c = out_.at(row, column);
                    std::uint8_t side = 0;
                    if (row == b.top) {
                        side |= arm::South;
                    }
                    if (row == b.bottom) {
                        side |= arm::North;
                    }
                    if (column == b.left) {
                        side |= arm::East;
                    }
                    if (column == b.right) {
                        side |= arm::West;
                    }
                    std::uint8_t arms = 0;
                    const bool corner = std::popcount(unsigned{side}) == 2;
                    if (corner) {
                        arms = side;
                    } else if ((side & (arm::North | arm::South)) != 0) {
                        // The top or the bottom; a line that crosses it into the box parts it.
                        if ((c.arms & (arm::North | arm::South)) != (arm::North | arm::South)) {
                            arms = arm::East | arm::West;
                        }
                    } else if ((c.arms & (arm::East | arm::West)) != (arm::East | arm::West)) {
                        arms = arm::North | arm::South;
                    }
                    c.arms |= arms;
                    c.rounded = corner && c.arms == side && c.heavy == 0;
                    c.colour = b.circle.colour;
                }
            }
        }
    }

    void drawZigZags() {
        for (const auto& [start, top, bottom] : zigZags_) {
            const int column = columnOf(start.from.x);
            const int startRow = rowOf(start.from.y);
            const bool firstRising = start.step().x * start.step().y < 0;
            if (column < 0 || column >= CanvasColumns || bottom < 0 || top >= CanvasRows) {
                continue; // off the grid
            }
            for (int row = std::max(top, 0); row <= std::min(bottom, CanvasRows - 1); ++row) {
                CellShape& c = out_.at(row, column);
                const bool rising = (std::abs(row - startRow) % 2 == 0) == firstRising;
                c = CellShape{};
                c.zigZag = true;
                c.rising = rising;
                c.falling = !rising;
                c.colour = start.colour;
            }
            out_.zigZags.push_back({column, std::max(top, 0), std::min(bottom, CanvasRows - 1)});
        }
        zigZags_.clear();
    }

    void drawDiagonals() {
        for (Diagonal& d : diagonals_) {
            if (d.zigZag) {
                continue;
            }
            const Line& l = d.line;
            // Only its pixels on the canvas.
            int from = 0;
            int to = l.length();
            for (const auto& [start, step, size] :
                 {std::tuple{l.from.x, l.step().x, CanvasWidth},
                  std::tuple{l.from.y, l.step().y, CanvasHeight}}) {
                // start + k * step within 0 to size - 1, step being 1 or -1.
                const int a = step > 0 ? -start : start - (size - 1);
                const int b = step > 0 ? size - 1 - start : start;
                from = std::max(from, a);
                to = std::min(to, b);
            }
            for (int k = from; k <= to; ++k) {
                const Point p = l.at(k);
                const int row = rowOf(p.y);
                const int column = columnOf(p.x);
                if (!d.cells.empty() && d.cells.back().row == row &&
                    d.cells.back().column == column) {
                    ++d.cells.back().pixels;
                } else {
                    d.cells.push_back({row, column, 1});
                }
            }
            const bool rising = l.step().x * l.step().y < 0;
            for (const Diagonal::Cell& cell : d.cells) {
                if (cell.pixels < slantPixels || !onGrid(cell.row, cell.column) ||
                    onBorder(cell.row, cell.column)) {
                    continue;
                }
                CellShape& c = out_.at(cell.row, cell.column);
                if (c.arms != 0 || c.heavy != 0 || c.zigZag || c.mark != CellMark::None) {
                    continue;
                }
                (rising ? c.rising : c.falling) = true;
                c.colour = l.colour;
                d.slanted.emplace_back(cell.row, cell.column);
            }
        }
    }

    // Where a head may stand: a cell of its slant, or of a circle's outline where only the
    // outline passes (not where a line joins it).
    bool mayHoldHead(const Diagonal& d, int row, int column) const {
        if (!onGrid(row, column)) {
            return false;
        }
        if (std::find(d.slanted.begin(), d.slanted.end(), std::pair{row, column}) !=
            d.slanted.end()) {
            return true;
        }
        const CellShape& c = out_.at(row, column);
        const bool side = c.arms == (arm::East | arm::West) || c.arms == (arm::North | arm::South);
        return onBorder(row, column) && side && c.heavy == 0 && c.mark == CellMark::None;
    }

    void drawHeads() {
        for (const Head& h : heads_) {
            const Diagonal& d = diagonals_[h.diagonal];
            // In the first cell from the tip on that holds enough of the diagonal and may hold
            // the head, else at the tip itself.
            int row = rowOf(h.tip.y);
            int column = columnOf(h.tip.x);
            const bool fromStart = h.tip == d.line.from;
            for (std::size_t k = 0; k < d.cells.size(); ++k) {
                const Diagonal::Cell& cell = d.cells[fromStart ? k : d.cells.size() - 1 - k];
                if (cell.pixels >= slantPixels && mayHoldHead(d, cell.row, cell.column)) {
                    row = cell.row;
                    column = cell.column;
                    break;
                }
            }
            if (!onGrid(row, column)) {
                continue;
            }
            CellShape& c = out_.at(row, column);
            c.rising = c.falling = false;
            c.arms = 0;
            c.rounded = false;
            c.mark = CellMark::Head;
            c.head = h.points;
            c.colour = d.line.colour;
        }
    }

    void drawSmallCircles() {
        for (const drawn::Circle& circle : circles_) {
            if (circle.radius >= boxRadius) {
                continue;
            }
            const int row = rowOf(circle.centre.y);
            const int column = columnOf(circle.centre.x);
            if (!onGrid(row, column)) {
                continue;
            }
            CellShape& c = out_.at(row, column);
            // How many lines meet here: the arms, and the diagonals that end on the circle.
            int lines = std::popcount(unsigned(c.arms | c.heavy));
            if (look_) {
                for (const Diagonal& d : diagonals_) {
                    for (const Point end : {d.line.from, d.line.to}) {
                        const long long outer = 2LL * circle.radius + 3; // radius + 1.5
                        lines += fourDistanceSquared(end, circle.centre) <= outer * outer ? 1 : 0;
                    }
                }
            }
            c = CellShape{};
            c.mark = circle.radius == 0 ? CellMark::Speck
                     : lines >= 2       ? CellMark::Dot
                                        : CellMark::Ring;
            c.colour = circle.colour;
        }
    }

    // Pixels set on their own where no line passes.
    void drawSpecks() {
        for (const drawn::Dot& p : dots_) {
            const int row = rowOf(p.at.y);
            const int column = columnOf(p.at.x);
            if (!look_ || !onGrid(row, column)) {
                continue;
            }
            CellShape& c = out_.at(row, column);
            const bool onLine =
                std::any_of(straights_.begin(), straights_.end(),
                            [&](const Straight& s) { return touches(s.line, p.at); }) ||
                std::any_of(diagonals_.begin(), diagonals_.end(),
                            [&](const Diagonal& d) { return touches(d.line, p.at); });
            if (!onLine && !c.drawn()) {
                c.mark = CellMark::Speck;
                c.colour = p.colour;
            }
        }
    }

    CellDrawing& out_;
    std::vector<Straight> straights_;
    std::vector<Diagonal> diagonals_;
    std::vector<drawn::Circle> circles_;
    std::vector<drawn::Dot> dots_;
    std::vector<drawn::Text> texts_;
    std::vector<CellBox> boxes_;
    std::vector<Head> heads_;
    bool look_ = true; // whether what touches what is looked at
    struct Zig {
        Line start;
        int top;
        int bottom;
    };
    std::vector<Zig> zigZags_;
};

// Text rows 2 to lastRow (from 1) move up one row; lastRow is empty.
void scroll(CellDrawing& d, int lastRow) {
    const int last = std::clamp(lastRow, 1, CanvasRows) - 1; // from 0
    auto rowStart = [&](int row) { return d.cells.begin() + row * CanvasColumns; };
    std::copy(rowStart(1), rowStart(last + 1), rowStart(0));
    std::fill(rowStart(last), rowStart(last + 1), CellShape{});
    std::vector<ZigZagRun> runs;
    for (ZigZagRun z : d.zigZags) {
        if (z.firstRow > last) {
            runs.push_back(z);
            continue;
        }
        z.firstRow = std::max(z.firstRow - 1, 0);
        z.lastRow = std::min(z.lastRow, last) - 1;
        if (z.lastRow >= z.firstRow) {
            runs.push_back(z);
        }
    }
    d.zigZags = std::move(runs);
}

} // namespace

CellDrawing drawInCells(const DisplayList& list) {
    CellDrawing out;
    Builder builder(out);
    // What was drawn between two scrolls is drawn at once; a scroll moves what is drawn.
    for (const DrawnItem& item : list) {
        if (const auto* s = std::get_if<drawn::Scroll>(&item)) {
            builder.draw();
            scroll(out, s->lastRow);
        } else {
            builder.take(item);
        }
    }
    builder.draw();
    return out;
}

} // namespace molveran
