#include "platform/terminal/ScreenRenderer.h"

#include "platform/AsciiText.h"
#include "platform/Cp437.h"
#include "platform/terminal/VtSequences.h"
#include "platform/terminal/picture/CellPicture.h"
#include "support/VtermScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace molveran {
namespace {

using test::VtermScreen;

// A frame with some text in colours, like a screen of the program.
Frame sampleFrame() {
    Frame f;
    for (auto& c : f.text) {
        c = {' ', 1, 3, false};
    }
    const std::string title = "TRANSISTOR ASTABLE MULTIVIBRATOR";
    for (std::size_t i = 0; i < title.size(); ++i) {
        f.cell(6, 25 + static_cast<int>(i)) = {static_cast<std::uint8_t>(title[i]), 15, 1, false};
    }
    f.cell(5, 20) = {201, 14, 1, false};
    f.cell(5, 62) = {187, 14, 1, false};
    f.cell(20, 1) = {'B', 12, 0, true};
    f.cell(25, 79) = {234, 10, 4, false};
    // The last cell is drawn last and leaves the terminal's colours at blue on cyan.
    return f;
}

// Whether the terminal shows this display colour as the colour mode sends it: the palette's
// own colour in true colour, its nearest index of 256, or its ANSI index of 16.
bool showsColour(ColorMode mode, const VtermScreen::Color& got, int index) {
    const Rgb want = defaultPalette()[static_cast<std::size_t>(index)];
    switch (mode) {
    case ColorMode::TrueColor:
        return !got.indexed && Rgb{got.r, got.g, got.b} == want;
    case ColorMode::Palette256:
        return got.indexed && got.index == nearestPaletteColor(want);
    case ColorMode::Ansi16:
        return got.indexed && got.index == ansiColor(index);
    }
    return false;
}

// The terminal shows the frame's text screen, cell for cell, at the given offset, in the colours
// of the colour mode; the characters beyond ASCII as their stand-ins where it takes only ASCII.
void expectShows(const VtermScreen& vt, const Frame& f, int top = 0, int left = 0,
                 ColorMode mode = ColorMode::TrueColor, bool asciiOnly = false) {
    for (int r = 1; r <= TextRows; ++r) {
        for (int c = 1; c <= TextColumns; ++c) {
            const TextCell& want = f.cell(r, c);
            VTermScreenCell got = vt.cell(top + r - 1, left + c - 1);
            char32_t ch = got.chars[0] == 0 ? U' ' : static_cast<char32_t>(got.chars[0]);
            const char32_t glyph = cp437ToUnicode(want.ch);
            ASSERT_EQ(ch, asciiOnly ? static_cast<char32_t>(asciiStandIn(glyph)) : glyph)
                << "row " << r << " column " << c;
            ASSERT_TRUE(showsColour(mode, vt.foreground(top + r - 1, left + c - 1), want.fg))
                << "fg at " << r << "," << c;
            ASSERT_TRUE(showsColour(mode, vt.background(top + r - 1, left + c - 1), want.bg))
                << "bg at " << r << "," << c;
            ASSERT_EQ(vt.blink(top + r - 1, left + c - 1), want.blink) << r << "," << c;
        }
    }
}

TEST(ScreenRenderer, FirstFrameIsDrawnWhole) {
    ScreenRenderer renderer(ColorMode::TrueColor);
    VtermScreen vt(25, 80);
    Frame f = sampleFrame();
    std::string bytes = renderer.render(textCells(f));
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
    vt.write(bytes);
    expectShows(vt, f);
    EXPECT_FALSE(vt.cursorVisible());
}

TEST(ScreenRenderer, UnchangedFrameSendsNothing) {
    ScreenRenderer renderer(ColorMode::TrueColor);
    Frame f = sampleFrame();
    renderer.render(textCells(f));
    EXPECT_EQ(renderer.render(textCells(f)), "");
}

TEST(ScreenRenderer, OneChangedCellCostsAFewBytes) {
    struct Case {
        const char* what;
        TextCell cell;
        std::size_t most;
    };
    // On row 12 among cyan blanks: a move (at most "\x1b[12;40H", 8 bytes) and the character;
    // a new colour adds one SGR.
    const Case cases[] = {
        {"same colours", {'x', 1, 3, false}, 9},
        {"box character, same colours", {205, 1, 3, false}, 11},
        {"new foreground", {'x', 15, 3, false}, 9 + 20},
        {"new foreground and background", {'x', 15, 1, false}, 9 + 36},
    };
    for (const auto& c : cases) {
        ScreenRenderer renderer(ColorMode::TrueColor);
        Frame f = sampleFrame();
        renderer.render(textCells(f));
        f.cell(12, 40) = c.cell;
        std::string bytes = renderer.render(textCells(f));
        EXPECT_LE(bytes.size(), c.most) << c.what << ": " << ::testing::PrintToString(bytes);
        EXPECT_GT(bytes.size(), 0u) << c.what;
    }
}

TEST(ScreenRenderer, TypingAtTheCursorSendsTheCharacterOnly) {
    ScreenRenderer renderer(ColorMode::TrueColor);
    Frame f = sampleFrame();
    for (int c = 1; c <= 80; ++c) {
        f.cell(25, c) = {' ', 15, 1, false};
    }
    f.cursor = {25, 55, true, CursorShape::Underline};
    renderer.render(textCells(f));
    f.cell(25, 55) = {'p', 15, 1, false};
    f.cursor.column = 56;
    renderer.render(textCells(f)); // the pen is now white on blue
    f.cell(25, 56) = {'q', 15, 1, false};
    f.cursor.column = 57;
    EXPECT_EQ(renderer.render(textCells(f)), "q");
}

TEST(ScreenRenderer, NearbyChangesUseShortMoves) {
    ScreenRenderer renderer(ColorMode::TrueColor);
    VtermScreen vt(25, 80);
    Frame f = sampleFrame();
    vt.write(renderer.render(textCells(f)));
    // Two changes on one row, three cells apart, and one on the next row.
    f.cell(12, 10) = {'a', 1, 3, false};
    f.cell(12, 14) = {'b', 1, 3, false};
    f.cell(13, 14) = {'c', 1, 3, false};
    std::string bytes = renderer.render(textCells(f));
    EXPECT_LE(bytes.size(), 8u + 1 + 3 + 1 + 4 + 1) << ::testing::PrintToString(bytes);
    vt.write(bytes);
    expectShows(vt, f);
}

TEST(ScreenRenderer, RandomChangesKeepTheTerminalInStep) {
    // Whatever the sequence of frames, what the terminal shows is the last one.
    std::mt19937 rng(12345);
    for (ColorMode mode : {ColorMode::TrueColor, ColorMode::Palette256, ColorMode::Ansi16}) {
        ScreenRenderer renderer(mode);
        VtermScreen vt(25, 80);
        Frame f = sampleFrame();
        vt.write(renderer.render(textCells(f)));
        for (int step = 0; step < 60; ++step) {
            int changes = static_cast<int>(rng() % 40);
            for (int i = 0; i < changes; ++i) {
                int r = 1 + static_cast<int>(rng() % 25);
                int c = 1 + static_cast<int>(rng() % 80);
                f.cell(r, c) = {static_cast<std::uint8_t>(32 + rng() % 224),
                                static_cast<std::uint8_t>(rng() % 16),
                                static_cast<std::uint8_t>(rng() % 8), rng() % 7 == 0};
            }
            f.cursor = {1 + static_cast<int>(rng() % 25), 1 + static_cast<int>(rng() % 80),
                        rng() % 2 == 0, CursorShape::Underline};
            vt.write(renderer.render(textCells(f)));
            expectShows(vt, f, 0, 0, mode);
            for (int r = 1; r <= 25; ++r) {
                std::string want;
                for (int c = 1; c <= 80; ++c) {
                    want += utf8(cp437ToUnicode(f.cell(r, c).ch));
                }
                ASSERT_EQ(vt.text(r - 1), want) << "step " << step << " row " << r;
            }
            ASSERT_EQ(vt.cursorVisible(), f.cursor.visible);
            if (f.cursor.visible) {
                ASSERT_EQ(vt.cursor().row, f.cursor.row - 1);
                ASSERT_EQ(vt.cursor().col, f.cursor.column - 1);
            }
        }
    }
}

// Rows that move up (a line end on the last row of the print window, or on the row below it)
// are scrolled by the terminal where that is shorter than drawing them: what the terminal then
// shows is the same screen as a terminal drawn afresh shows, margins and the row below the
// print window included, in every colour mode and in a larger terminal.
TEST(ScreenRenderer, ScrolledRowsReachTheSameScreenAsRowsDrawnAfresh) {
    struct Case {
        const char* what;
        int terminalRows;
        int terminalColumns;
        int top; // where the screen stands in the terminal
        int left;
        int last; // the last row that scrolls (1-based)
        int by;
        bool newText; // text written on the row that came in
    };
    const Case cases[] = {
        {"print window by one", 25, 80, 0, 0, 24, 1, true},
        {"print window by one, nothing new", 25, 80, 0, 0, 24, 1, false},
        {"all rows by one", 25, 80, 0, 0, 25, 1, true},
        {"print window by two", 25, 80, 0, 0, 24, 2, true},
        {"print window in a larger terminal", 31, 100, 3, 10, 24, 1, true},
    };
    std::mt19937 rng(99);
    for (const Case& c : cases) {
        for (ColorMode mode : {ColorMode::TrueColor, ColorMode::Palette256, ColorMode::Ansi16}) {
            SCOPED_TRACE(std::string(c.what) + ", colour mode " +
                         std::to_string(static_cast<int>(mode)));
            ScreenRenderer renderer(mode, c.terminalRows, c.terminalColumns);
            VtermScreen vt(c.terminalRows, c.terminalColumns);
            Frame f = sampleFrame();
            for (int r = 1; r <= TextRows; ++r) {
                for (int col = 1; col <= 60; ++col) {
                    f.cell(r, col) = {static_cast<std::uint8_t>('A' + rng() % 26),
                                      static_cast<std::uint8_t>(rng() % 16),
                                      static_cast<std::uint8_t>(rng() % 8), false};
                }
            }
            vt.write(renderer.render(textCells(f)));
            std::size_t drawnBytes = 0;
            for (int step = 0; step < 5; ++step) {
                for (int r = 1; r <= c.last; ++r) {
                    for (int col = 1; col <= TextColumns; ++col) {
                        f.cell(r, col) =
                            r + c.by <= c.last ? f.cell(r + c.by, col) : TextCell{' ', 7, 2, false};
                    }
                }
                if (c.newText) {
                    f.cell(c.last, 1) = {'x', 14, 1, false};
                    f.cell(c.last, 2) = {static_cast<std::uint8_t>('0' + step), 14, 1, false};
                }
                f.cursor = {c.last, 3, true, CursorShape::Underline};
                std::string bytes = renderer.render(textCells(f));
                EXPECT_NE(bytes.find(molveran::vt::csiCount(c.by, 'S')), std::string::npos)
                    << ::testing::PrintToString(bytes);
                vt.write(bytes);
                expectShows(vt, f, c.top, c.left, mode);
                ASSERT_EQ(vt.cursor().row, c.top + c.last - 1);
                ASSERT_EQ(vt.cursor().col, c.left + 2);

                ScreenRenderer afresh(mode, c.terminalRows, c.terminalColumns);
                VtermScreen fresh(c.terminalRows, c.terminalColumns);
                std::string all = afresh.render(textCells(f));
                fresh.write(all);
                drawnBytes = all.size();
                EXPECT_LT(bytes.size(), drawnBytes / 4);
                for (int r = 0; r < c.terminalRows; ++r) {
                    ASSERT_EQ(vt.text(r), fresh.text(r)) << "row " << r;
                    for (int col = 0; col < c.terminalColumns; ++col) {
                        ASSERT_EQ(vt.background(r, col).isDefault,
                                  fresh.background(r, col).isDefault)
                            << "row " << r << " column " << col;
                    }
                }
            }
        }
    }
}

TEST(ScreenRenderer, ColourModes) {
    struct Case {
        ColorMode mode;
        int fg;
        int bg;
        const char* sgr;
    };
    // Blue (1) is ANSI 4 and red (4) is ANSI 1; bright colours are 90-97 in 16 colours.
    const Case cases[] = {
        {ColorMode::TrueColor, 14, 1, "\x1b[25;38;2;255;255;85;48;2;0;0;170m"},
        {ColorMode::Palette256, 14, 1, "\x1b[25;38;5;227;48;5;19m"},
        {ColorMode::Ansi16, 14, 1, "\x1b[25;93;44m"},
        {ColorMode::Ansi16, 1, 4, "\x1b[25;34;41m"},
        {ColorMode::Ansi16, 12, 6, "\x1b[25;91;43m"},
        {ColorMode::Ansi16, 7, 0, "\x1b[25;37;40m"},
        {ColorMode::Ansi16, 8, 3, "\x1b[25;90;46m"},
    };
    for (const auto& c : cases) {
        ScreenRenderer renderer(c.mode);
        Frame f;
        for (auto& cell : f.text) {
            cell = {' ', static_cast<std::uint8_t>(c.fg), static_cast<std::uint8_t>(c.bg), false};
        }
        std::string bytes = renderer.render(textCells(f));
        EXPECT_NE(bytes.find(c.sgr), std::string::npos)
            << ::testing::PrintToString(c.sgr) << " in "
            << ::testing::PrintToString(bytes.substr(0, 60));
    }
}

// A screen of blanks in one colour, as a clear leaves it.
Frame clearedFrame(std::uint8_t fg, std::uint8_t bg) {
    Frame f;
    for (auto& c : f.text) {
        c = {' ', fg, bg, false};
    }
    return f;
}

// The terminal shows blanks in these display colours over the whole frame, as the colour mode
// sends them.
void expectBlanks(const VtermScreen& vt, ColorMode mode, int fg, int bg, int top = 0,
                  int left = 0) {
    for (int r = top; r < top + TextRows; ++r) {
        for (int c = left; c < left + TextColumns; ++c) {
            ASSERT_EQ(vt.text(r, c, 1), " ") << r << "," << c;
            ASSERT_TRUE(showsColour(mode, vt.foreground(r, c), fg)) << "fg at " << r << "," << c;
            ASSERT_TRUE(showsColour(mode, vt.background(r, c), bg)) << "bg at " << r << "," << c;
            ASSERT_FALSE(vt.blink(r, c)) << r << "," << c;
        }
    }
}

TEST(ScreenRenderer, AClearedScreenIsErasedInItsColourNotPainted) {
    // Erasing takes the current background; 2000 blanks written one by one cost over 2000
    // bytes. The same whether the clear is the first frame or comes after other text.
    for (ColorMode mode : {ColorMode::TrueColor, ColorMode::Palette256, ColorMode::Ansi16}) {
        for (bool first : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "mode " << int(mode) << " first " << first);
            ScreenRenderer renderer(mode);
            VtermScreen vt(25, 80);
            if (!first) {
                vt.write(renderer.render(textCells(sampleFrame())));
            }
            std::string bytes = renderer.render(textCells(clearedFrame(1, 3)));
            EXPECT_LT(bytes.size(), 100u) << ::testing::PrintToString(bytes);
            vt.write(bytes);
            expectBlanks(vt, mode, 1, 3);
            // And text drawn on it afterwards lands where it should.
            Frame f = sampleFrame();
            vt.write(renderer.render(textCells(f)));
            expectShows(vt, f, 0, 0, mode);
            EXPECT_EQ(vt.text(5, 24, 32), "TRANSISTOR ASTABLE MULTIVIBRATOR");
        }
    }
}

TEST(ScreenRenderer, BlankRunsInALargerTerminalLeaveTheMarginsAlone) {
    // The screen does not fill the terminal, so no erase may reach past its edges.
    ScreenRenderer renderer(ColorMode::TrueColor, 31, 100);
    VtermScreen vt(31, 100);
    std::string bytes = renderer.render(textCells(clearedFrame(1, 3)));
    EXPECT_LT(bytes.size(), 25u * 12) << ::testing::PrintToString(bytes);
    vt.write(bytes);
    expectBlanks(vt, ColorMode::TrueColor, 1, 3, 3, 10);
    for (int r = 0; r < 31; ++r) {
        for (int c : {0, 9, 90, 99}) {
            ASSERT_TRUE(vt.background(r, c).isDefault) << r << "," << c;
        }
    }
    for (int c : {0, 50, 99}) {
        ASSERT_TRUE(vt.background(2, c).isDefault) << c;
        ASSERT_TRUE(vt.background(28, c).isDefault) << c;
    }
}

TEST(ScreenRenderer, BlankRunsInsideARowKeepTheCursorInStep) {
    // Runs of blanks between text, in several colours, with text right after each run.
    ScreenRenderer renderer(ColorMode::TrueColor);
    VtermScreen vt(25, 80);
    Frame f = sampleFrame();
    vt.write(renderer.render(textCells(f)));
    for (int c = 1; c <= 80; ++c) {
        f.cell(10, c) = {c % 20 == 0 ? std::uint8_t('x') : std::uint8_t(' '), 15,
                         static_cast<std::uint8_t>(c / 20), false};
        f.cell(11, c) = {' ', 7, static_cast<std::uint8_t>(c <= 30 ? 2 : 4), false};
    }
    f.cell(11, 79) = {'y', 7, 4, false};
    std::string bytes = renderer.render(textCells(f));
    EXPECT_EQ(bytes.find(std::string(10, ' ')), std::string::npos)
        << ::testing::PrintToString(bytes);
    vt.write(bytes);
    expectShows(vt, f);
}

TEST(ScreenRenderer, SixteenColoursReachTheTerminalAsAnsiIndices) {
    ScreenRenderer renderer(ColorMode::Ansi16);
    VtermScreen vt(25, 80);
    Frame f;
    for (int i = 0; i < 16; ++i) {
        f.cell(1, i + 1) = {'#', static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i & 7),
                            false};
    }
    vt.write(renderer.render(textCells(f)));
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int i = 0; i < 16; ++i) {
        auto fg = vt.foreground(0, i);
        auto bg = vt.background(0, i);
        ASSERT_TRUE(fg.indexed);
        EXPECT_EQ(fg.index, ansi[i]) << "foreground " << i;
        EXPECT_EQ(bg.index, ansi[i & 7]) << "background " << i;
    }
}

TEST(ScreenRenderer, BlinkIsSgr5) {
    ScreenRenderer renderer(ColorMode::TrueColor);
    VtermScreen vt(25, 80);
    Frame f;
    f.cell(3, 3) = {'*', 15, 0, true};
    std::string bytes = renderer.render(textCells(f));
    vt.write(bytes);
    EXPECT_TRUE(vt.blink(2, 2));
    EXPECT_FALSE(vt.blink(2, 3));
}

TEST(ScreenRenderer, CursorShapeFollowsTheEditMode) {
    ScreenRenderer renderer(ColorMode::TrueColor);
    VtermScreen vt(25, 80);
    Frame f;
    f.cursor = {25, 55, true, CursorShape::Underline};
    std::string bytes = renderer.render(textCells(f));
    EXPECT_NE(bytes.find("\x1b[4 q"), std::string::npos);
    vt.write(bytes);
    EXPECT_TRUE(vt.cursorVisible());
    EXPECT_EQ(vt.cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
    EXPECT_EQ(vt.cursor().row, 24);
    EXPECT_EQ(vt.cursor().col, 54);

    f.cursor.shape = CursorShape::HalfBlock;
    bytes = renderer.render(textCells(f));
    EXPECT_EQ(bytes, "\x1b[2 q");
    vt.write(bytes);
    EXPECT_EQ(vt.cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK);

    f.cursor.visible = false;
    EXPECT_EQ(renderer.render(textCells(f)), "\x1b[?25l");
}

TEST(ScreenRenderer, NoCursorShapesWhereTheTerminalHasNone) {
    ScreenRenderer renderer(ColorMode::Ansi16);
    renderer.setCursorShapes(false);
    Frame f;
    f.cursor = {25, 55, true, CursorShape::HalfBlock};
    EXPECT_EQ(renderer.render(textCells(f)).find(" q"), std::string::npos);
}

TEST(ScreenRenderer, CentredInALargerTerminal) {
    ScreenRenderer renderer(ColorMode::TrueColor, 31, 100);
    VtermScreen vt(31, 100);
    Frame f = sampleFrame();
    f.cursor = {25, 55, true, CursorShape::Underline};
    vt.write(renderer.render(textCells(f)));
    expectShows(vt, f, 3, 10);
    EXPECT_EQ(vt.cursor().row, 3 + 24);
    EXPECT_EQ(vt.cursor().col, 10 + 54);
    // Outside the screen: the terminal's own background.
    EXPECT_TRUE(vt.background(0, 0).isDefault);
    EXPECT_TRUE(vt.background(15, 95).isDefault);
}

// A mark at the end of every row, so that no row repeats the row above and none can be left
// out.
void markEveryRow(Frame& f) {
    for (int r = 1; r <= TextRows; ++r) {
        f.cell(r, 80) = {static_cast<std::uint8_t>('a' + r), 15, 1, false};
    }
}

TEST(ScreenRenderer, TooSmallShowsANoticeUntilLargeEnough) {
    ScreenRenderer renderer(ColorMode::TrueColor, 24, 80);
    VtermScreen vt(24, 80);
    Frame f = sampleFrame();
    markEveryRow(f);
    f.cursor = {25, 55, true, CursorShape::Underline};
    renderer.setCells(textCells(f));
    EXPECT_FALSE(renderer.fits());
    vt.write(renderer.render());
    std::string all;
    for (int r = 0; r < 24; ++r) {
        all += vt.text(r) + "\n";
    }
    EXPECT_NE(all.find("The terminal is too small: 80 x 24."), std::string::npos) << all;
    EXPECT_NE(all.find("This screen needs 80 x 25."), std::string::npos) << all;
    EXPECT_NE(all.find("Ctrl+C leaves."), std::string::npos) << all;
    EXPECT_FALSE(vt.cursorVisible());
    // Further frames change nothing while it is too small.
    f.cell(1, 1) = {'Z', 15, 1, false};
    EXPECT_EQ(renderer.render(textCells(f)), "");

    renderer.setTerminalSize(25, 80);
    vt.resize(25, 80);
    vt.write(renderer.render());
    expectShows(vt, f);
    EXPECT_TRUE(vt.cursorVisible());
}

// A terminal whose character set is not UTF-8 is sent no byte above 0x7F: each code page 437
// character beyond ASCII goes out as its stand-in, in its one cell, also where the cursor is
// moved by writing the cells on the way again; the notice's words as well.
TEST(ScreenRenderer, ATerminalThatTakesOnlyAsciiIsSentTheStandIns) {
    auto ascii = [](const std::string& bytes) {
        return std::all_of(bytes.begin(), bytes.end(),
                           [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    };
    ScreenRenderer renderer(ColorMode::TrueColor);
    renderer.setAsciiOnly(true);
    VtermScreen vt(25, 80);
    Frame f = sampleFrame(); // the box's corners, the ohm sign
    for (int c = 21; c < 62; ++c) {
        f.cell(5, c) = {205, 14, 1, false};
    }
    std::string bytes = renderer.render(textCells(f));
    EXPECT_TRUE(ascii(bytes)) << ::testing::PrintToString(bytes);
    vt.write(bytes);
    expectShows(vt, f, 0, 0, ColorMode::TrueColor, true);
    EXPECT_EQ(vt.text(4).substr(19, 5), "+====");
    EXPECT_EQ(vt.text(24).substr(78, 1), "R");

    // Two changes on the row of double lines, the cells between them written again.
    f.cell(5, 30) = {'a', 14, 1, false};
    f.cell(5, 34) = {'b', 14, 1, false};
    bytes = renderer.render(textCells(f));
    EXPECT_NE(bytes.find("a===b"), std::string::npos) << ::testing::PrintToString(bytes);
    EXPECT_TRUE(ascii(bytes)) << ::testing::PrintToString(bytes);
    vt.write(bytes);
    expectShows(vt, f, 0, 0, ColorMode::TrueColor, true);

    ScreenRenderer small(ColorMode::TrueColor, 24, 80);
    small.setAsciiOnly(true);
    small.setNoticeWriter([](const TooSmallFacts&) {
        return std::vector<NoticeSentence>{{"Make it 80 \u00d7 25 \u2014 or leave\u2026", 1}};
    });
    markEveryRow(f); // no row to leave out: 24 rows are too few
    bytes = small.render(textCells(f));
    EXPECT_TRUE(ascii(bytes)) << ::testing::PrintToString(bytes);
    VtermScreen shorter(24, 80);
    shorter.write(bytes);
    std::string all;
    for (int r = 0; r < 24; ++r) {
        all += shorter.text(r) + "\n";
    }
    EXPECT_NE(all.find("Make it 80 x 25 - or leave..."), std::string::npos) << all;
}

TEST(ScreenRenderer, ANarrowTerminalIsTooSmallToo) {
    ScreenRenderer renderer(ColorMode::TrueColor, 40, 60);
    VtermScreen vt(40, 60);
    vt.write(renderer.render(textCells(Frame{})));
    std::string all;
    for (int r = 0; r < 40; ++r) {
        all += vt.text(r);
    }
    EXPECT_NE(all.find("The terminal is too small: 60 x 40."), std::string::npos) << all;
    // All its rows repeat the first: it would fit in one row of 80 columns.
    EXPECT_NE(all.find("This screen needs 80 x 1."), std::string::npos) << all;
}

TEST(ScreenRenderer, GraphicsModeShowsTheCanvasTextGrid) {
    ScreenRenderer renderer(ColorMode::TrueColor, 30, 80);
    VtermScreen vt(30, 80);
    Frame f;
    f.mode = DisplayMode::Graphics;
    const std::string label = "R1 = 4.7K";
    for (std::size_t i = 0; i < label.size(); ++i) {
        f.drawing.push_back(
            drawn::Text{30, 5 + static_cast<int>(i), static_cast<std::uint8_t>(label[i]), 14});
    }
    f.drawing.push_back(drawn::Text{2, 2, 234, 15});
    CellPicture picture;
    vt.write(renderer.render(picture.grid(f, 30)));
    EXPECT_EQ(vt.text(29, 4, 9), label);
    EXPECT_EQ(vt.text(1, 1, 1), "\xce\xa9");
    auto fg = vt.foreground(29, 4);
    EXPECT_EQ((Rgb{fg.r, fg.g, fg.b}), defaultPalette()[14]);
    auto bg = vt.background(29, 4);
    EXPECT_EQ((Rgb{bg.r, bg.g, bg.b}), (Rgb{0, 0, 0}));
    EXPECT_EQ(vt.text(10), std::string(80, ' '));
}

// The canvas's picture comes fitted to the terminal: the renderer leaves out none of its rows,
// even where they repeat, and shows the notice where it has too many.
TEST(ScreenRenderer, TheCanvasPictureIsShownWithTheRowsItHas) {
    ScreenRenderer renderer(ColorMode::TrueColor, 25, 80);
    Frame f;
    f.mode = DisplayMode::Graphics;
    for (int r = 1; r <= CanvasRows; ++r) {
        f.drawing.push_back(drawn::Text{r, 1, 'A', 15});
    }
    renderer.setCells(CellPicture().grid(f, 25));
    EXPECT_EQ(renderer.rowsNeeded(), 30);
    EXPECT_FALSE(renderer.fits());
    EXPECT_EQ(renderer.fewestCells(), (CellArea{80, 30}));
    renderer.setTerminalSize(30, 80);
    EXPECT_TRUE(renderer.fits());
    // An empty canvas leaves out its empty rows.
    renderer.setTerminalSize(25, 80);
    Frame empty;
    empty.mode = DisplayMode::Graphics;
    renderer.setCells(CellPicture().grid(empty, 25));
    EXPECT_EQ(renderer.rowsNeeded(), 25);
    EXPECT_TRUE(renderer.fits());
}

TEST(ScreenRenderer, InvalidateRepaintsEverything) {
    ScreenRenderer renderer(ColorMode::TrueColor);
    Frame f = sampleFrame();
    renderer.render(textCells(f));
    renderer.invalidate();
    VtermScreen vt(25, 80);
    vt.write("garbage written meanwhile");
    vt.write(renderer.render());
    expectShows(vt, f);
}

} // namespace
} // namespace molveran
