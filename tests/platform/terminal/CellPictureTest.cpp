#include "platform/terminal/CellPicture.h"

#include "control/DesignCycle.h"
#include "platform/Cp437.h"
#include "platform/MemoryHost.h"
#include "platform/terminal/ArrowHeads.h"
#include "platform/terminal/RingShapes.h"
#include "platform/terminal/ZigZags.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace molveran {
namespace {

using CellPixels = std::array<std::uint8_t, CellWidth * CellHeight>;

constexpr std::uint8_t blue = 1;
constexpr std::uint8_t black = 0;
constexpr std::uint8_t white = 15;
constexpr std::uint8_t yellow = 14;

// A cell of `background` with the pixels for which `ink` holds in `foreground`.
CellPixels cell(std::uint8_t background, std::uint8_t foreground,
                const std::function<bool(int x, int y)>& ink) {
    CellPixels p{};
    for (int y = 0; y < CellHeight; ++y) {
        for (int x = 0; x < CellWidth; ++x) {
            p[static_cast<std::size_t>(y * CellWidth + x)] = ink(x, y) ? foreground : background;
        }
    }
    return p;
}

struct SymbolCase {
    const char* name;
    CellPixels pixels;
    TerminalCell expected;
    // The same picture the other way round (the inverse symbol, colours swapped), if there is
    // one.
    std::optional<TerminalCell> same = std::nullopt;
};

std::ostream& operator<<(std::ostream& os, const SymbolCase& c) {
    return os << c.name;
}

// What a one-pixel line becomes depends on where it lies in the cell: at an edge, the eighth
// block there; near the middle, the box-drawing line. Halves and quadrants match exactly.
const SymbolCase symbolCases[] = {
    {"uniform", cell(blue, blue, [](int, int) { return false; }), {U' ', blue, blue}},
    {"horizontal line at the top",
     cell(blue, white, [](int, int y) { return y == 0; }),
     {U'\u2594', white, blue}},
    {"horizontal line two rows down",
     cell(blue, white, [](int, int y) { return y == 2; }),
     {U'\u2594', white, blue}},
    {"horizontal line three rows down stays thin",
     cell(blue, white, [](int, int y) { return y == 3; }),
     {U'\u2500', white, blue}},
    {"horizontal line in the middle",
     cell(blue, white, [](int, int y) { return y == 7; }),
     {U'\u2500', white, blue}},
    {"horizontal line a little off the middle",
     cell(blue, white, [](int, int y) { return y == 10; }),
     {U'\u2500', white, blue}},
    {"horizontal line at the bottom",
     cell(blue, white, [](int, int y) { return y == 15; }),
     {U'\u2581', white, blue}},
    {"vertical line at the left",
     cell(blue, white, [](int x, int) { return x == 0; }),
     {U'\u258F', white, blue}},
    {"vertical line in the middle",
     cell(blue, white, [](int x, int) { return x == 4; }),
     {U'\u2502', white, blue}},
    {"vertical line right of the middle stays thin",
     cell(blue, white, [](int x, int) { return x == 5; }),
     {U'\u2502', white, blue}},
    {"vertical line at the right",
     cell(blue, white, [](int x, int) { return x == 7; }),
     {U'\u2595', white, blue}},
    {"upper half", cell(blue, yellow, [](int, int y) { return y < 8; }), {U'\u2580', yellow, blue}},
    {"right half",
     cell(black, white, [](int x, int) { return x >= 4; }),
     {U'\u2590', white, black},
     TerminalCell{U'\u258C', black, white}},
    {"lower left quadrant",
     cell(blue, white, [](int x, int y) { return x < 4 && y >= 8; }),
     {U'\u2596', white, blue}},
    {"a lone pixel is left out",
     cell(blue, white, [](int x, int y) { return x == 3 && y == 5; }),
     {U' ', blue, blue}},
};

class CellPictureSymbols : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(CellPictureSymbols, OneCell) {
    CellPicture picture;
    TerminalCell got = picture.matchCell(GetParam().pixels, defaultPalette());
    if (GetParam().same && got == *GetParam().same) {
        return;
    }
    EXPECT_EQ(utf8(got.ch), utf8(GetParam().expected.ch));
    EXPECT_EQ(got.fg, GetParam().expected.fg);
    EXPECT_EQ(got.bg, GetParam().expected.bg);
}

INSTANTIATE_TEST_SUITE_P(Cells, CellPictureSymbols, ::testing::ValuesIn(symbolCases),
                         [](const auto& info) {
                             std::string name;
                             for (char c : std::string(info.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST(CellPicture, AThinLineOfAThirdColourIsKeptOverAFewPixelsOfAnother) {
    // The frame's left edge: black outside, the white line, blue fill.
    CellPixels p = cell(blue, white, [](int x, int) { return x == 1; });
    for (int y = 0; y < CellHeight; ++y) {
        p[static_cast<std::size_t>(y * CellWidth)] = black;
    }
    TerminalCell got = CellPicture().matchCell(p, defaultPalette());
    EXPECT_EQ(got.fg, white);
    EXPECT_EQ(got.bg, blue);
}

TEST(CellPicture, SixteenColoursShowNoBrightBackground) {
    CellPicture picture;
    picture.setBrightBackgrounds(false);
    // All white: a full block in white, on black.
    TerminalCell all =
        picture.matchCell(cell(white, white, [](int, int) { return false; }), defaultPalette());
    EXPECT_EQ(utf8(all.ch), utf8(U'\u2588'));
    EXPECT_EQ(all.fg, white);
    EXPECT_LT(all.bg, 8);
    // Blue on the lower half, white above: the symbol turns round so that blue is the
    // background.
    TerminalCell half =
        picture.matchCell(cell(white, blue, [](int, int y) { return y >= 8; }), defaultPalette());
    EXPECT_EQ(utf8(half.ch), utf8(U'\u2580'));
    EXPECT_EQ(half.fg, white);
    EXPECT_EQ(half.bg, blue);
}

TEST(CellPicture, TheLinuxConsoleGetsOnlyCodePage437Symbols) {
    CellPicture picture(SymbolSet::Cp437);
    for (const SymbolCase& c : symbolCases) {
        TerminalCell got = picture.matchCell(c.pixels, defaultPalette());
        EXPECT_TRUE(got.ch == U' ' || unicodeToCp437(got.ch).has_value())
            << c.name << ": U+" << std::hex << static_cast<unsigned>(got.ch);
    }
}

// A frame in graphics mode with a horizontal white line across the canvas at y = 100 on blue.
Frame lineFrame() {
    Frame f;
    f.mode = DisplayMode::Graphics;
    for (auto& p : f.pixels) {
        p = blue;
    }
    for (int x = 0; x < CanvasWidth; ++x) {
        f.pixel(x, 100) = white;
    }
    return f;
}

TEST(CellPicture, ALineRunsThroughItsCellsAsOneSymbolAndPrintedCharactersReadAsText) {
    Frame f = lineFrame();
    f.glyph(7, 10) = {'R', yellow};
    CellPicture picture;
    const auto& cells = picture.update(f);
    ASSERT_EQ(cells.size(), static_cast<std::size_t>(CanvasColumns * CanvasRows));
    // y = 100 is row 7 (96 to 111), four pixels down.
    for (int column = 1; column <= CanvasColumns; ++column) {
        const TerminalCell& c = cells[static_cast<std::size_t>(6 * CanvasColumns + column - 1)];
        if (column == 10) {
            EXPECT_EQ(c, (TerminalCell{U'R', yellow, black}));
        } else {
            EXPECT_EQ(utf8(c.ch), utf8(U'\u2500')) << "column " << column;
            EXPECT_EQ(c.fg, white);
            EXPECT_EQ(c.bg, blue);
        }
    }
    EXPECT_EQ(cells[0], (TerminalCell{U' ', blue, blue}));
}

TEST(CellPicture, AFewPixelsOfALineThatRunsOnStillJoinItsNeighbours) {
    // A slanted line that only grazes the corner of the first cell: two of its pixels lie there,
    // and it runs on into the cells to the right and below.
    Frame f;
    f.mode = DisplayMode::Graphics;
    for (auto& p : f.pixels) {
        p = blue;
    }
    for (int k = 0; k < 12; ++k) {
        f.pixel(13 - k, 8 + k) = white;
    }
    CellPicture picture;
    const auto& cells = picture.update(f);
    EXPECT_NE(cells[0].ch, U' ') << "the line is not broken at the corner";
    EXPECT_EQ(cells[0].fg, white);
}

TEST(CellPicture, ACellIsWorkedOutAgainWhenItsPixelsChange) {
    Frame f = lineFrame();
    CellPicture picture;
    picture.update(f);
    // Drawing over the line in row 7, column 1 (and the printed character going away there).
    for (int y = 96; y < 112; ++y) {
        for (int x = 0; x < 8; ++x) {
            f.pixel(x, y) = black;
        }
    }
    const auto& cells = picture.update(f);
    EXPECT_EQ(cells[static_cast<std::size_t>(6 * CanvasColumns)],
              (TerminalCell{U' ', black, black}));
    // Its neighbour's line now ends where the black begins: still a line.
    EXPECT_EQ(cells[static_cast<std::size_t>(6 * CanvasColumns + 1)].fg, white);
    // A character printed and then drawn over no longer shows.
    f.glyph(1, 1) = {'A', white};
    EXPECT_EQ(picture.update(f)[0].ch, U'A');
    f.glyph(1, 1) = {};
    EXPECT_EQ(picture.update(f)[0].ch, U' ');
}

// The canvas of a whole design, as the program leaves it at the repeat prompt.
Frame designCanvas(std::string_view keys) {
    MemoryHost host;
    host.type("\r").type(keys);
    try {
        runProgram(host, MOLVERAN_TEST_DATA_DIR);
    } catch (const ScriptEnded&) {
        // Waiting for Y or N: the picture is complete.
    }
    return host.lastFrame();
}

// Each transistor's emitter arrow in the cell picture, where it is and which way it points: an
// NPN design's point out of the transistor at the end of the emitter, a PNP design's into it at
// the base bar. The two designs' pictures must never again look alike.
TEST(CellPicture, TheEmitterArrowsOfAnNpnAndAPnpDesignPointTheirOwnWay) {
    struct Arrow {
        int row, column; // 0-based
        char32_t symbol;
    };
    struct Case {
        const char* name;
        std::string_view keys;
        std::vector<Arrow> arrows;
    };
    const Case cases[] = {
        // Q1's emitter runs down to the left, Q2's down to the right: the heads at the ends.
        {"NPN", "N\r9\r1000\r5\r", {{14, 30, U'◣'}, {14, 62, U'◢'}}},
        // Their barbs at the base bars point back up the emitters.
        {"PNP", "P\r-12\r4700\r10\r", {{13, 32, U'◥'}, {13, 61, U'◤'}}},
    };
    std::vector<std::vector<TerminalCell>> pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Frame f = designCanvas(c.keys);
        std::vector<ArrowHead> heads = findArrowHeads(f);
        ASSERT_EQ(heads.size(), c.arrows.size());
        CellPicture picture;
        const auto& cells = picture.update(f);
        for (const Arrow& a : c.arrows) {
            const TerminalCell& got =
                cells[static_cast<std::size_t>(a.row * CanvasColumns + a.column)];
            EXPECT_EQ(got.ch, a.symbol) << "row " << a.row << ", column " << a.column;
            EXPECT_EQ(got.fg, white);
            EXPECT_EQ(got.bg, blue);
        }
        pictures.push_back(cells);
        // On the Linux console, the triangles of code page 437 that point the same way across.
        CellPicture console(SymbolSet::Cp437);
        const auto& consoleCells = console.update(f);
        for (const Arrow& a : c.arrows) {
            const bool right = a.symbol == U'◢' || a.symbol == U'◥';
            EXPECT_EQ(consoleCells[static_cast<std::size_t>(a.row * CanvasColumns + a.column)].ch,
                      right ? U'►' : U'◄');
        }
    }
    // Every arrow cell of one design shows something else in the other.
    for (std::size_t d = 0; d < 2; ++d) {
        for (const Arrow& a : cases[d].arrows) {
            const auto i = static_cast<std::size_t>(a.row * CanvasColumns + a.column);
            EXPECT_NE(pictures[0][i].ch, pictures[1][i].ch) << cases[d].name << " " << a.row;
        }
    }
}

TEST(CellPicture, TheTransistorCirclesAreDrawnAsRoundedBoxesOfCells) {
    for (std::string_view keys : {"N\r9\r1000\r5\r", "P\r-12\r4700\r10\r"}) {
        SCOPED_TRACE(keys);
        Frame f = designCanvas(keys);
        // The two transistor bodies, and not the small circles of the junctions and terminals.
        std::vector<Ring> rings = findRings(f);
        ASSERT_EQ(rings.size(), 2u);
        EXPECT_EQ(rings[0], (Ring{250, 210, 20, white}));
        EXPECT_EQ(rings[1], (Ring{500, 210, 20, white}));
        CellPicture picture;
        const auto& cells = picture.update(f);
        auto at = [&](int row, int column) {
            return cells[static_cast<std::size_t>(row * CanvasColumns + column)].ch;
        };
        // Q1 on rows 12 to 14 and columns 29 to 33 (0-based), its base lead leaving it on the
        // right and its collector at the top; Q2 likewise, mirrored.
        EXPECT_EQ(at(12, 29), U'╭');
        EXPECT_EQ(at(12, 33), U'╮');
        EXPECT_EQ(at(14, 33), U'╯');
        EXPECT_EQ(at(13, 33), U'├');
        EXPECT_EQ(at(12, 30), U'┴');
        EXPECT_EQ(at(12, 60), U'╭');
        EXPECT_EQ(at(13, 60), U'┤');
        EXPECT_EQ(at(12, 64), U'╮');
        EXPECT_EQ(at(14, 64), U'╯');
    }
    // A circle alone is found; a filled disc is not.
    Frame f;
    f.mode = DisplayMode::Graphics;
    for (auto [x, y] : ringPixels({320, 240, 30, white})) {
        f.pixel(x, y) = white;
    }
    EXPECT_EQ(findRings(f), (std::vector<Ring>{{320, 240, 30, white}}));
    for (int y = 100; y < 141; ++y) {
        for (int x = 100; x < 141; ++x) {
            if ((x - 120) * (x - 120) + (y - 120) * (y - 120) <= 400) {
                f.pixel(x, y) = white;
            }
        }
    }
    EXPECT_EQ(findRings(f).size(), 1u);
}

TEST(CellPicture, TheResistorsAreZigZagsDownTheirColumns) {
    Frame f = designCanvas("N\r9\r1000\r5\r");
    std::vector<ZigZag> zigZags = findZigZags(f);
    ASSERT_EQ(zigZags.size(), 4u);
    const int leads[] = {245, 350, 400, 505}; // R1, R2, R3, R4
    CellPicture picture;
    const auto& cells = picture.update(f);
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(leads[k]);
        EXPECT_EQ(zigZags[k].x, leads[k]);
        EXPECT_EQ(zigZags[k].top, 80);
        EXPECT_EQ(zigZags[k].bottom, 140);
        // Rows 5 to 8 (0-based) of the lead's column: strokes from side to side.
        std::u32string column;
        for (int row = 5; row <= 8; ++row) {
            column +=
                cells[static_cast<std::size_t>(row * CanvasColumns + leads[k] / CellWidth)].ch;
        }
        EXPECT_EQ(column, U"╱╲╱╲");
    }
    // A straight line, and a line that only steps aside once, are no zig-zags.
    Frame plain;
    plain.mode = DisplayMode::Graphics;
    for (int y = 10; y < 200; ++y) {
        plain.pixel(100, y) = white;
        plain.pixel(y < 80 || y > 120 ? 200 : 200 + std::min(y - 80, 120 - y), y) = white;
    }
    EXPECT_TRUE(findZigZags(plain).empty());
}

TEST(CellPicture, NoArrowheadWhereLinesOnlyCrossOrAFillEnds) {
    Frame f;
    f.mode = DisplayMode::Graphics;
    // A filled block, a plus, an X of two diagonals and a filled square of 3 x 3 with no shaft.
    for (int y = 20; y < 60; ++y) {
        for (int x = 20; x < 60; ++x) {
            f.pixel(x, y) = blue;
        }
    }
    for (int k = -10; k <= 10; ++k) {
        f.pixel(200 + k, 100) = white;
        f.pixel(200, 100 + k) = white;
        f.pixel(300 + k, 100 + k) = white;
        f.pixel(300 + k, 100 - k) = white;
    }
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            f.pixel(400 + x, 200 + y) = white;
        }
    }
    EXPECT_TRUE(findArrowHeads(f).empty());
    // The same square at the end of a diagonal shaft is a head, pointing away from it.
    for (int k = 1; k <= 8; ++k) {
        f.pixel(400 - k, 200 - k) = white;
    }
    std::vector<ArrowHead> heads = findArrowHeads(f);
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].symbol, U'◢');
    EXPECT_EQ(heads[0].row, 200 / CellHeight);
    EXPECT_EQ(heads[0].column, 401 / CellWidth);
}

} // namespace
} // namespace molveran
