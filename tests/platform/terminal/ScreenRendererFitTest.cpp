// The renderer in terminals with fewer rows than the screen: rows that repeat the row above
// left out, read back through libvterm; the notice where that is not enough.

#include "platform/terminal/ScreenRenderer.h"

#include "platform/Cp437.h"
#include "support/VtermScreen.h"

#include <gtest/gtest.h>

#include <random>

namespace molveran {
namespace {

using test::VtermScreen;

// Like the title screen: cyan, with text on some rows and runs of empty rows between (rows 3,
// and 20 to 23, repeat the row above), the cursor on row 25.
Frame titleLike() {
    Frame f;
    for (auto& c : f.text) {
        c = {' ', 1, 3, false};
    }
    auto print = [&f](int row, int column, std::string_view text, std::uint8_t fg,
                      std::uint8_t bg) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            f.cell(row, column + static_cast<int>(i)) = {static_cast<std::uint8_t>(text[i]), fg, bg,
                                                         false};
        }
    };
    print(1, 1, std::string(80, ' '), 15, 1);
    for (int r = 4; r <= 18; ++r) {
        print(r, 20, "row " + std::to_string(r), 14, 1);
    }
    print(24, 1, std::string(80, ' '), 15, 1);
    print(25, 1, "Press <ENTER> to continue.", 15, 1);
    f.cursor = {25, 27, true, CursorShape::Underline};
    return f;
}

// The terminal shows the frame without the rows left out, from terminal row `top`.
void expectShowsFitted(const VtermScreen& vt, const Frame& f, const std::vector<int>& leftOut,
                       int top = 0, int left = 0) {
    const Palette palette = defaultPalette();
    int shown = top;
    for (int r = 1; r <= TextRows; ++r) {
        if (std::find(leftOut.begin(), leftOut.end(), r - 1) != leftOut.end()) {
            continue;
        }
        for (int c = 1; c <= TextColumns; ++c) {
            const TextCell& want = f.cell(r, c);
            VTermScreenCell got = vt.cell(shown, left + c - 1);
            char32_t ch = got.chars[0] == 0 ? U' ' : static_cast<char32_t>(got.chars[0]);
            ASSERT_EQ(ch, cp437ToUnicode(want.ch)) << "row " << r << " column " << c;
            auto fg = vt.foreground(shown, left + c - 1);
            auto bg = vt.background(shown, left + c - 1);
            ASSERT_EQ((Rgb{fg.r, fg.g, fg.b}), palette[want.fg]) << "fg at " << r << "," << c;
            ASSERT_EQ((Rgb{bg.r, bg.g, bg.b}), palette[want.bg]) << "bg at " << r << "," << c;
            ASSERT_EQ(vt.blink(shown, left + c - 1), want.blink) << r << "," << c;
        }
        ++shown;
    }
}

std::string allText(const VtermScreen& vt) {
    std::string all;
    for (int r = 0; r < vt.rows(); ++r) {
        all += vt.text(r) + "\n";
    }
    return all;
}

TEST(ScreenRendererFit, OneAndTwoRowsShortLeaveOutTheLowestEmptyRows) {
    struct Case {
        int rows;
        std::vector<int> leftOut; // 0-based
    };
    for (const Case& c : {Case{24, {22}}, Case{23, {21, 22}}, Case{20, {2, 19, 20, 21, 22}}}) {
        SCOPED_TRACE(c.rows);
        ScreenRenderer renderer(ColorMode::TrueColor, c.rows, 80);
        VtermScreen vt(c.rows, 80);
        Frame f = titleLike();
        renderer.setCells(textCells(f));
        ASSERT_TRUE(renderer.fits());
        vt.write(renderer.render());
        EXPECT_EQ(renderer.rowFit().leftOut, c.leftOut);
        expectShowsFitted(vt, f, c.leftOut);
        // The footer on the last row, the cursor on it.
        EXPECT_EQ(vt.text(c.rows - 1, 0, 26), "Press <ENTER> to continue.");
        EXPECT_EQ(vt.cursor().row, c.rows - 1);
        EXPECT_EQ(vt.cursor().col, 26);
        EXPECT_TRUE(vt.cursorVisible());
    }
}

TEST(ScreenRendererFit, TypingCostsOnlyTheCellsTypedAndMovesNoRow) {
    ScreenRenderer renderer(ColorMode::TrueColor, 23, 80);
    VtermScreen vt(23, 80);
    Frame f = titleLike();
    vt.write(renderer.render(textCells(f)));
    const std::string typed = "typed on the last row";
    for (std::size_t i = 0; i < typed.size(); ++i) {
        f.cell(25, 27 + static_cast<int>(i)) = {static_cast<std::uint8_t>(typed[i]), 15, 1, false};
        f.cursor.column = 28 + static_cast<int>(i);
        std::string bytes = renderer.render(textCells(f));
        // The move and the character; the first one sets the colours too.
        EXPECT_LE(bytes.size(), i == 0 ? 40u : 12u) << i << ": " << bytes;
        EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
        vt.write(bytes);
    }
    EXPECT_EQ(renderer.rowFit().leftOut, (std::vector<int>{21, 22}));
    expectShowsFitted(vt, f, {21, 22});
    EXPECT_EQ(vt.cursor().row, 22);
    EXPECT_EQ(vt.cursor().col, 26 + static_cast<int>(typed.size()));
}

TEST(ScreenRendererFit, ARowLeftOutThatGetsContentIsShownAndAnotherLeftOut) {
    ScreenRenderer renderer(ColorMode::TrueColor, 24, 80);
    VtermScreen vt(24, 80);
    Frame f = titleLike();
    vt.write(renderer.render(textCells(f)));
    ASSERT_EQ(renderer.rowFit().leftOut, (std::vector<int>{22}));
    // Row 23 gets content of its own; row 22 is the lowest that repeats the row above now.
    f.cell(23, 5) = {'x', 15, 3, false};
    vt.write(renderer.render(textCells(f)));
    EXPECT_EQ(renderer.rowFit().leftOut, (std::vector<int>{21}));
    expectShowsFitted(vt, f, {21});
    // Row 23 empty again: the choice stays as it is.
    f.cell(23, 5) = {' ', 1, 3, false};
    vt.write(renderer.render(textCells(f)));
    EXPECT_EQ(renderer.rowFit().leftOut, (std::vector<int>{21}));
    expectShowsFitted(vt, f, {21});
}

TEST(ScreenRendererFit, TheCursorsRowIsNeverLeftOut) {
    ScreenRenderer renderer(ColorMode::TrueColor, 24, 80);
    VtermScreen vt(24, 80);
    Frame f = titleLike();
    f.cursor = {23, 1, true, CursorShape::Underline};
    vt.write(renderer.render(textCells(f)));
    EXPECT_EQ(renderer.rowFit().leftOut, (std::vector<int>{21}));
    expectShowsFitted(vt, f, {21});
    EXPECT_EQ(vt.cursor().row, 21);
    EXPECT_EQ(vt.cursor().col, 0);
}

TEST(ScreenRendererFit, BackToTwentyFiveRowsTheScreenIsWholeAtOnce) {
    ScreenRenderer renderer(ColorMode::TrueColor, 23, 80);
    VtermScreen vt(23, 80);
    Frame f = titleLike();
    vt.write(renderer.render(textCells(f)));
    renderer.setTerminalSize(25, 80);
    vt.resize(25, 80);
    vt.write(renderer.render());
    EXPECT_TRUE(renderer.rowFit().leftOut.empty());
    expectShowsFitted(vt, f, {});
    // And centred in a larger terminal, fitted where it has fewer rows.
    renderer.setTerminalSize(24, 100);
    vt.resize(24, 100);
    vt.write(renderer.render());
    expectShowsFitted(vt, f, {22}, 0, 10);
    EXPECT_EQ(vt.cursor().row, 23);
    EXPECT_EQ(vt.cursor().col, 10 + 26);
}

TEST(ScreenRendererFit, TooFewRowsThatRepeatShowTheNoticeWithTheSizeNeeded) {
    ScreenRenderer renderer(ColorMode::TrueColor, 19, 80);
    VtermScreen vt(19, 80);
    Frame f = titleLike();
    renderer.setCells(textCells(f));
    EXPECT_FALSE(renderer.fits());
    vt.write(renderer.render());
    std::string all = allText(vt);
    EXPECT_NE(all.find("The terminal is too small: 80 x 19."), std::string::npos) << all;
    EXPECT_NE(all.find("This screen needs 80 x 20."), std::string::npos) << all;
    EXPECT_NE(all.find("Ctrl+C leaves."), std::string::npos) << all;
    EXPECT_FALSE(vt.cursorVisible());
    // One row more and it fits.
    renderer.setTerminalSize(20, 80);
    vt.resize(20, 80);
    vt.write(renderer.render());
    expectShowsFitted(vt, f, {2, 19, 20, 21, 22});
}

// The notice's words come from its writer (the app's, or the plain one), the sizes beyond the
// screen's own from its context; it is drawn again when what it says changes.
TEST(ScreenRendererFit, TheNoticeSaysWhatItsWriterMakesOfTheFacts) {
    ScreenRenderer renderer(ColorMode::TrueColor, 24, 70);
    renderer.setNoticeContext(
        {DisplayMode::Text, CellArea{80, 30}, std::nullopt, TerminalKind::Window});
    VtermScreen vt(24, 70);
    vt.write(renderer.render(textCells(titleLike())));
    std::string all = allText(vt);
    EXPECT_NE(all.find("The terminal is too small: 70 x 24."), std::string::npos) << all;
    EXPECT_NE(all.find("This screen needs 80 x 20."), std::string::npos) << all;
    EXPECT_NE(all.find("Enlarge it to 80 x 30 or more."), std::string::npos) << all;
    EXPECT_NE(all.find("Keys typed now wait until the screen can be seen."), std::string::npos);
    EXPECT_NE(all.find("Ctrl+C leaves."), std::string::npos) << all;

    std::vector<TooSmallFacts> told;
    renderer.setNoticeWriter([&](const TooSmallFacts& facts) {
        told.push_back(facts);
        return std::vector<NoticeSentence>{
            {"Sharp at " + sizeText(facts.sharp.value_or(CellArea{})) + ".", 1}};
    });
    renderer.setNoticeContext(
        {DisplayMode::Text, CellArea{40, 16}, CellArea{80, 31}, TerminalKind::Xterm});
    vt.write(renderer.render());
    all = allText(vt);
    EXPECT_EQ(all.find("too small"), std::string::npos) << all;
    EXPECT_NE(all.find("Sharp at 80 x 31."), std::string::npos) << all;
    ASSERT_FALSE(told.empty());
    const TooSmallFacts expected{{70, 24}, {80, 20},         DisplayMode::Text,
                                 {80, 20}, CellArea{80, 31}, TerminalKind::Xterm};
    EXPECT_EQ(told.back(), expected) << "the larger of the needs is the one to advise";
    EXPECT_EQ(renderer.render(), "");
}

// Random changes to a screen with runs of repeated rows, at random sizes: whatever is left out,
// the terminal always shows the rest of the screen exactly, and the cursor where it belongs.
TEST(ScreenRendererFit, RandomChangesAlwaysShowTheScreenWithoutTheRowsLeftOut) {
    std::mt19937 rng(20);
    ScreenRenderer renderer(ColorMode::TrueColor, 22, 80);
    VtermScreen vt(22, 80);
    Frame f = titleLike();
    vt.write(renderer.render(textCells(f)));
    for (int step = 0; step < 200; ++step) {
        if (rng() % 20 == 0) {
            int rows = 18 + static_cast<int>(rng() % 9);
            renderer.setTerminalSize(rows, 80);
            vt.resize(rows, 80);
        }
        int changes = static_cast<int>(rng() % 4);
        for (int i = 0; i < changes; ++i) {
            int r = 1 + static_cast<int>(rng() % 25);
            int c = 1 + static_cast<int>(rng() % 80);
            bool blank = rng() % 2 == 0;
            f.cell(r, c) =
                blank ? TextCell{' ', 1, 3, false}
                      : TextCell{static_cast<std::uint8_t>('a' + rng() % 26), 15, 1, false};
        }
        f.cursor = {1 + static_cast<int>(rng() % 25), 1 + static_cast<int>(rng() % 80),
                    rng() % 3 != 0, CursorShape::Underline};
        vt.write(renderer.render(textCells(f)));
        if (!renderer.fits()) {
            ASSERT_NE(allText(vt).find("too small"), std::string::npos);
            continue;
        }
        const std::vector<int>& leftOut = renderer.rowFit().leftOut;
        const int shownRows = TextRows - static_cast<int>(leftOut.size());
        ASSERT_EQ(shownRows, std::min(vt.rows(), TextRows));
        const int top = (vt.rows() - shownRows) / 2;
        expectShowsFitted(vt, f, leftOut, top);
        if (f.cursor.visible) {
            ASSERT_EQ(vt.cursor().row, top + renderer.rowFit().shownAt(f.cursor.row - 1));
            ASSERT_EQ(vt.cursor().col, f.cursor.column - 1);
        }
        for (int r : leftOut) {
            for (int c = 1; c <= TextColumns; ++c) {
                ASSERT_EQ(f.cell(r + 1, c), f.cell(r, c)) << "row " << r + 1 << " column " << c;
            }
        }
    }
}

} // namespace
} // namespace molveran
