#include "platform/terminal/picture/CellPicture.h"

#include "platform/AsciiText.h"
#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "platform/terminal/picture/CellDrawing.h"
#include "platform/terminal/picture/LineSymbols.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace molveran {
namespace {

using namespace drawn;

constexpr std::uint8_t black = 0;
constexpr std::uint8_t blue = 1;
constexpr std::uint8_t white = 15;

// The rows (from 0) first to last of the cells' symbols in columns 0 to `columns` - 1, printed
// characters as themselves, trailing blanks removed.
std::vector<std::string> shown(const CellDrawing& d, int first, int last, int columns = 12,
                               SymbolSet set = SymbolSet::Unicode) {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) {
        std::string row;
        for (int c = 0; c < columns; ++c) {
            const CellShape& s = d.at(r, c);
            row += utf8(s.hasText() ? cp437ToUnicode(static_cast<std::uint8_t>(s.text))
                                    : lineSymbol(s, set));
        }
        while (!row.empty() && row.back() == ' ') {
            row.pop_back();
        }
        rows.push_back(row);
    }
    return rows;
}

// A point at the middle of a cell (row and column from 0).
Point mid(int row, int column) {
    return {column * CellWidth + 3, row * CellHeight + 7};
}

Stroke line(Point from, Point to) {
    return {from, to, white};
}

// The chain of strokes of one drawing command string after another, from a point.
std::vector<DrawnItem> path(Point from, std::initializer_list<Point> moves) {
    std::vector<DrawnItem> items;
    for (Point m : moves) {
        const Point to{from.x + m.x, from.y + m.y};
        items.push_back(line(from, to));
        from = to;
    }
    return items;
}

DisplayList joined(std::initializer_list<std::vector<DrawnItem>> parts) {
    DisplayList list;
    for (const auto& p : parts) {
        list.insert(list.end(), p.begin(), p.end());
    }
    return list;
}

struct ShapeCase {
    const char* name;
    DisplayList list;
    int firstRow;
    int lastRow;
    std::vector<std::string> expected;
};

std::ostream& operator<<(std::ostream& os, const ShapeCase& c) {
    return os << c.name;
}

// A resistor's zig-zag up from (x, y) as the schematic draws it: 60 pixels high, 5 to either
// side.
std::vector<DrawnItem> zigZag(int x, int y) {
    return path({x, y},
                {{5, -5}, {-10, -10}, {10, -10}, {-10, -10}, {10, -10}, {-10, -10}, {5, -5}});
}

const ShapeCase shapeCases[] = {
    {"strokes meeting at their ends join, a box's corners too",
     {Box{mid(0, 0), mid(3, 6), white}, line(mid(0, 3), mid(3, 3)), line(mid(1, 6), mid(1, 9))},
     0,
     3,
     {"┌──┬──┐", "│  │  ├──╴", "│  │  │", "└──┴──┘"}},
    {"a stroke that ends on another makes a T, one that crosses it a crossing",
     {line(mid(0, 1), mid(0, 9)), line(mid(0, 4), mid(3, 4)), line(mid(2, 0), mid(2, 9))},
     0,
     3,
     {" ╶──┬────╴", "    │", "────┼────", "    ╵"}},
    {"two diagonals that cross are a crossing, not a junction",
     {line({8, 4}, {56, 52}), line({56, 4}, {8, 52})},
     0,
     3,
     {" ╲╲  ╱╱", "  ╲╳╳╱", " ╱╱╱╲╲╲", " ╱    ╲"}},
    {"a zig-zag along a lead is a zig-zag down its column, alternating",
     joined({{line({43, 0}, {43, 16})}, zigZag(43, 76), {line({43, 76}, {43, 95})}}),
     0,
     5,
     {"     ╷", "     ╲", "     ╱", "     ╲", "     ╱", "     ╵"}},
    {"short strokes at the end of a diagonal are a head pointing that way",
     {line({12, 20}, {27, 35}), line({27, 35}, {27, 30}), line({27, 35}, {22, 35}),
      line({75, 35}, {60, 20}), line({60, 20}, {64, 20})},
     0,
     3,
     {"", " ╲╲    ◤╲", "   ◢     ╲", ""}},
    {"a circle two rows high is a rounded box joining the leads that reach it",
     {Circle{{43, 40}, 20, white}, line({43, 20}, {43, 0}), line({43, 60}, {43, 79}),
      line({80, 40}, {64, 40}), line({30, 32}, {30, 48})},
     0,
     4,
     {"     ╷", "  ╭──┴─╮", "  │┃   ├──╴", "  ╰──┬─╯", "     ╵"}},
    {"a small circle is a ring where a line ends, a dot where lines meet",
     {Circle{mid(1, 1), 3, white}, line({mid(1, 1).x + 3, mid(1, 1).y}, mid(1, 6)),
      line(mid(1, 6), mid(1, 10)), line(mid(1, 6), mid(3, 6)), Circle{mid(1, 6), 2, white}},
     0,
     3,
     {"", " ○────●───╴", "      │", "      ╵"}},
    {"two plates within a cell of each other keep apart: a capacitor",
     {line(mid(1, 0), {42, mid(1, 0).y}), line({42, 14}, {42, 32}), line({47, 14}, {47, 32}),
      line({47, mid(1, 0).y}, mid(1, 10))},
     0,
     2,
     {"", "╶────┤├───╴", ""}},
    {"bars free at both ends are as long as they are, centred: a ground",
     {line(mid(0, 5), {mid(0, 5).x, 40}), line({mid(0, 5).x - 10, 40}, {mid(0, 5).x + 10, 40}),
      line({mid(0, 5).x - 7, 45}, {mid(0, 5).x + 7, 45}),
      line({mid(0, 5).x - 4, 50}, {mid(0, 5).x + 4, 50})},
     0,
     4,
     {"     ╷", "     │", "    ─┴─", "    ╶─╴", "     ─"}},
    {"a printed character shows whatever is drawn in its cell",
     {Text{2, 3, 'R', 15}, line(mid(1, 0), mid(1, 6)), Text{2, 4, '1', 15}},
     0,
     2,
     {"", "╶─R1──╴", ""}},
    {"a scroll moves what was drawn up a row",
     {line(mid(2, 0), mid(2, 4)), Text{2, 2, 'A', 15}, Scroll{29}, line(mid(2, 0), mid(2, 1))},
     0,
     2,
     {" A", "╶───╴", "─"}},
};

class CellDrawingShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(CellDrawingShapes, DrawnInCells) {
    const ShapeCase& c = GetParam();
    EXPECT_EQ(shown(drawInCells(c.list), c.firstRow, c.lastRow), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Strokes, CellDrawingShapes, ::testing::ValuesIn(shapeCases),
                         [](const auto& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// Lists of every kind of item, far off the canvas too, and long ones: each is drawn in the
// grid's cells, its zig-zags within the grid, in a moment.
TEST(CellDrawing, AnyListIsDrawnWithinTheGrid) {
    std::mt19937 random(11);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    auto point = [&] {
        return pick(0, 3) == 0 ? Point{pick(-32768, 32767), pick(-32768, 32767)}
                               : Point{pick(-50, 690), pick(-50, 530)};
    };
    for (int round = 0; round < 40; ++round) {
        DisplayList list;
        const int items = round < 36 ? pick(1, 300) : 5000;
        for (int i = 0; i < items; ++i) {
            const Point p = point();
            const int length = pick(0, 3) == 0 ? pick(0, 65535) : pick(0, 40);
            const Point steps[] = {{1, 0}, {0, 1},  {-1, 0}, {0, -1},
                                   {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
            const Point step = steps[pick(0, 7)];
            switch (pick(0, 6)) {
            case 0:
                list.push_back(Circle{p, pick(0, 3) == 0 ? pick(0, 32767) : pick(0, 30), white});
                break;
            case 1:
                list.push_back(Box{p, point(), white});
                break;
            case 2:
                list.push_back(drawn::Dot{p, white});
                break;
            case 3:
                list.push_back(
                    Text{pick(1, 30), pick(1, 80), static_cast<std::uint8_t>(pick(0, 255)), 14});
                break;
            case 4:
                list.push_back(Scroll{29});
                break;
            default:
                list.push_back(line(p, {p.x + step.x * length, p.y + step.y * length}));
                break;
            }
        }
        const auto start = std::chrono::steady_clock::now();
        const CellDrawing d = drawInCells(list);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << round;
        ASSERT_EQ(d.cells.size(), static_cast<std::size_t>(CanvasColumns * CanvasRows));
        for (const ZigZagRun& z : d.zigZags) {
            EXPECT_TRUE(z.column >= 0 && z.column < CanvasColumns && z.firstRow >= 0 &&
                        z.lastRow < CanvasRows && z.firstRow <= z.lastRow);
        }
    }
}

// ---- Symbol sets ---------------------------------------------------------------------------

// Every shape a cell can take, in every set, is drawn with characters of that set only.
TEST(LineSymbols, EachSetDrawsOnlyWithItsOwnCharacters) {
    std::vector<CellShape> shapes;
    for (int arms = 0; arms < 16; ++arms) {
        for (int heavy : {0, 1, 4, 5, 2, 8, 10, 15}) {
            for (bool rounded : {false, true}) {
                CellShape s;
                s.arms = static_cast<std::uint8_t>(arms);
                s.heavy = static_cast<std::uint8_t>(heavy);
                s.rounded = rounded && (arms == 6 || arms == 12 || arms == 9 || arms == 3);
                shapes.push_back(s);
            }
        }
    }
    for (int slants = 1; slants < 4; ++slants) {
        CellShape s;
        s.rising = (slants & 1) != 0;
        s.falling = (slants & 2) != 0;
        shapes.push_back(s);
    }
    for (CellMark mark : {CellMark::Ring, CellMark::Dot, CellMark::Speck}) {
        CellShape s;
        s.mark = mark;
        shapes.push_back(s);
    }
    for (int x = -1; x <= 1; ++x) {
        for (int y = -1; y <= 1; ++y) {
            if (x != 0 || y != 0) {
                CellShape s;
                s.mark = CellMark::Head;
                s.head = {x, y};
                shapes.push_back(s);
            }
        }
    }
    // What DejaVu Sans Mono and Noto Sans Mono both have of these blocks.
    const std::u32string unicode = U"►◄▲▼◢◣◤◥●○·";
    std::set<char32_t> cp437;
    for (int code = 0; code < 256; ++code) {
        cp437.insert(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    }
    for (const CellShape& s : shapes) {
        const char32_t u = lineSymbol(s, SymbolSet::Unicode);
        EXPECT_TRUE(u == U' ' || (u >= 0x2500 && u <= 0x257F) ||
                    unicode.find(u) != std::u32string::npos)
            << utf8(u);
        const char32_t c = lineSymbol(s, SymbolSet::Cp437);
        EXPECT_TRUE(cp437.contains(c)) << utf8(c);
        const char32_t a = lineSymbol(s, SymbolSet::Ascii);
        EXPECT_TRUE(a >= U' ' && a < 0x7F) << utf8(a);
        // A drawn cell is never a blank, in any set.
        if (s.drawn()) {
            EXPECT_NE(u, U' ');
            EXPECT_NE(c, U' ');
            EXPECT_NE(a, U' ');
        }
    }
    // The heads point their way in each set.
    CellShape head;
    head.mark = CellMark::Head;
    head.head = {-1, 1};
    EXPECT_EQ(lineSymbol(head, SymbolSet::Unicode), U'◣');
    EXPECT_EQ(lineSymbol(head, SymbolSet::Cp437), U'◄');
    EXPECT_EQ(lineSymbol(head, SymbolSet::Ascii), U'<');
    head.head = {1, -1};
    EXPECT_EQ(lineSymbol(head, SymbolSet::Unicode), U'◥');
    EXPECT_EQ(lineSymbol(head, SymbolSet::Cp437), U'►');
    head.head = {0, 1};
    EXPECT_EQ(lineSymbol(head, SymbolSet::Ascii), U'v');
}

TEST(LineSymbols, TheLocaleAndTheTerminalChooseTheSet) {
    struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        bool utf8;
    };
    const Case cases[] = {
        {"", "", "C.UTF-8", true},
        {"", "", "en_GB.utf8", true},
        {"", "", "de_DE.UTF-8@euro", true},
        {"", "", "", false}, // the C locale
        {"", "", "C", false},
        {"", "", "POSIX", false},
        {"", "", "en_US.ISO-8859-1", false},
        {"C", "", "C.UTF-8", false},    // LC_ALL outranks LANG
        {"", "fr_FR.UTF-8", "C", true}, // and LC_CTYPE does
        {"", "", "xx.UTF-16", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8Locale(c.lcAll, c.lcCtype, c.lang), c.utf8)
            << c.lcAll << " " << c.lcCtype << " " << c.lang;
    }
    EXPECT_EQ(symbolSetFor(true, false), SymbolSet::Unicode);
    EXPECT_EQ(symbolSetFor(true, true), SymbolSet::Cp437);
    EXPECT_EQ(symbolSetFor(false, true), SymbolSet::Ascii);
    EXPECT_EQ(symbolSetFor(false, false), SymbolSet::Ascii);
}

// ---- Colours and the fit -------------------------------------------------------------------

// A canvas drawn as the canvas draws it: the list and its pixels.
Frame canvasOf(const DisplayList& list, const std::vector<std::pair<Point, std::uint8_t>>& fills) {
    Frame f;
    f.mode = DisplayMode::Graphics;
    f.drawing = list;
    for (const auto& [p, colour] : fills) {
        for (int y = p.y; y < CanvasHeight; ++y) {
            for (int x = p.x; x < CanvasWidth; ++x) {
                f.pixel(x, y) = colour;
            }
        }
    }
    for (const DrawnItem& item : list) {
        if (const auto* s = std::get_if<Stroke>(&item)) {
            const int n = std::max(std::abs(s->to.x - s->from.x), std::abs(s->to.y - s->from.y));
            for (int k = 0; k <= n; ++k) {
                const int x = s->from.x + (n == 0 ? 0 : k * (s->to.x - s->from.x) / n);
                const int y = s->from.y + (n == 0 ? 0 : k * (s->to.y - s->from.y) / n);
                f.pixel(x, y) = s->colour;
            }
        }
    }
    return f;
}

TEST(CellPicture, ABackgroundIsTheCommonestColourThatIsNotTheLines) {
    // Blue from x 16 on; a white line along y 24 from x 0 to 60; a printed character.
    const Frame f = canvasOf({line({0, 24}, {60, 24}), Text{3, 3, 'A', 14}}, {{{16, 0}, blue}});
    CellPicture picture;
    const auto& cells = picture.update(f);
    auto at = [&](int row, int column) {
        return cells[static_cast<std::size_t>(row * CanvasColumns + column)];
    };
    EXPECT_EQ(at(1, 0), (TerminalCell{U'─', white, black})); // black where the line starts
    EXPECT_EQ(at(1, 3), (TerminalCell{U'─', white, blue}));  // the line on blue, not white
    EXPECT_EQ(at(0, 5), (TerminalCell{U' ', blue, blue}));
    EXPECT_EQ(at(2, 2), (TerminalCell{U'A', 14, black})); // text on black, over the blue
    EXPECT_EQ(at(0, 0), (TerminalCell{U' ', black, black}));
}

TEST(CellPicture, SixteenColoursShowNoBrightBackground) {
    const Frame f = canvasOf({line({0, 24}, {60, 24})}, {{{0, 0}, 9}}); // light blue
    CellPicture picture;
    picture.setBrightBackgrounds(false);
    for (const TerminalCell& c : picture.update(f)) {
        ASSERT_LT(c.bg, 8);
    }
    // A blank of the bright colour shows it as a block in the foreground.
    EXPECT_EQ(picture.update(f)[5], (TerminalCell{U'█', 9, black}));
    EXPECT_EQ(picture.update(f)[CanvasColumns + 3], (TerminalCell{U'─', white, 1}));
    picture.setBrightBackgrounds(true);
    EXPECT_EQ(picture.update(f)[5], (TerminalCell{U' ', 9, 9}));
}

// Rows that only continue what is above and below go, the lowest first and zig-zags last; a
// text row or a row with anything else in it never does; a zig-zag keeps two rows at least and
// alternates on the rows it keeps.
TEST(CellPicture, FewerRowsLeaveOutOnlyRowsThatContinueTheRowsAroundThem) {
    // A lead from a corner on row 1 down through a zig-zag on rows 7 to 11 to a corner on row
    // 20; text on rows 5 and 15 (from 0); the rest empty.
    DisplayList list =
        joined({{line(mid(1, 10), {mid(1, 10).x, 127}), line(mid(1, 10), mid(1, 20))},
                zigZag(mid(1, 10).x, 187),
                {line({mid(1, 10).x, 187}, mid(20, 10)), line(mid(20, 10), mid(20, 20)),
                 Text{6, 2, 'T', 15}, Text{16, 2, 'U', 15}}});
    const Frame f = canvasOf(list, {});
    CellPicture picture;
    picture.update(f);
    std::vector<int> may;
    for (int r = 0; r < CanvasRows; ++r) {
        if (picture.mayLeaveOut()[static_cast<std::size_t>(r)]) {
            may.push_back(r);
        }
    }
    // Not 0 (the first), 1 and 20 (the corners), 5 and 15 (text), nor 7 and 8 (the zig-zag's
    // two top rows).
    std::vector<int> expected;
    for (int r = 2; r < CanvasRows; ++r) {
        if (r != 5 && r != 15 && r != 20 && r != 7 && r != 8) {
            expected.push_back(r);
        }
    }
    EXPECT_EQ(may, expected);
    EXPECT_EQ(picture.fewestRows(), CanvasRows - static_cast<int>(expected.size()));

    auto column = [](const CellGrid& g, int c) {
        std::string s;
        for (int r = 0; r < g.rows; ++r) {
            s += utf8(g.cells[static_cast<std::size_t>(r * CanvasColumns + c)].ch);
        }
        return s;
    };
    // All the plain rows go before any of the zig-zag's.
    CellGrid g = picture.grid(f, 10);
    EXPECT_EQ(g.rows, 10);
    EXPECT_TRUE(g.fitted && g.canvas);
    EXPECT_EQ(column(g, 10), " ┌│╱╲╱╲╱│└");
    EXPECT_EQ(column(g, 1), "  T     U ");
    // Then the zig-zag's lowest rows: what stays alternates from the top.
    EXPECT_EQ(column(picture.grid(f, 9), 10), " ┌│╱╲╱╲│└");
    EXPECT_EQ(column(picture.grid(f, 5), 10), " ┌│╱╲│└");
    EXPECT_EQ(picture.grid(f, 5).rows, picture.fewestRows());
}

} // namespace
} // namespace molveran
