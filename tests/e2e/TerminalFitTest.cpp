// The program in the terminals people open: 80 x 24 (xterm, mlterm and most others) and
// 80 x 23 (tmux inside them). The text screens are shown with rows that repeat the row above
// left out; the real binary in a pseudo-terminal, read back through libvterm cell by cell and
// compared with the screens the program makes on a scripted host.

#include "control/DesignCycle.h"
#include "platform/MemoryHost.h"
#include "screen/ProgramEnd.h"
#include "support/PtyProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sstream>

namespace molveran {
namespace {

using namespace std::chrono_literals;
using test::PtyProgram;

const std::string program = MOLVERAN_PROGRAM;

constexpr std::string_view helpLine =
    "   Provide the required parameters then <ENTER>; <Q> to QUIT;  <S> START OVER   ";
constexpr std::string_view repeatPrompt = "Do you wish to do another Y/N";

PtyProgram::Options terminal(int rows, int columns = 80) {
    PtyProgram::Options o;
    o.rows = rows;
    o.columns = columns;
    o.environment = {"TERM=xterm-256color", "COLORTERM=truecolor"};
    return o;
}

// A terminal that shows pixels by the kitty protocol, with cells of 8 x 16 pixels.
PtyProgram::Options kittyTerminal(int rows, int columns = 80) {
    PtyProgram::Options o = terminal(rows, columns);
    o.environment = {"TERM=xterm-kitty"};
    o.pixelWidth = columns * 8;
    o.pixelHeight = rows * 16;
    PtyProgram::Options::Answers answers;
    answers.deviceAttributes = "\x1b[?62;c";
    answers.kitty = "\x1b_Gi=31;OK\x1b\\";
    answers.cellSize = "\x1b[6;16;8t";
    o.answers = answers;
    return o;
}

// The last text screen the program shows after these keys, made on a scripted host.
Frame screenAfter(std::string_view keys) {
    MemoryHost host;
    host.type(keys);
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    DesignCycle cycle(screen, canvas, MOLVERAN_TEST_DATA_DIR);
    try {
        cycle.run();
    } catch (const ScriptEnded&) {
    } catch (const ProgramEnd&) {
    }
    return host.lastFrame();
}

// One line per row: the characters, then each cell's colours as two hexadecimal digits.
std::string rowOf(const Frame& f, int row) {
    std::string s;
    for (int c = 1; c <= TextColumns; ++c) {
        s += utf8(cp437ToUnicode(f.cell(row, c).ch));
    }
    s += " | ";
    for (int c = 1; c <= TextColumns; ++c) {
        s += "0123456789ABCDEF"[f.cell(row, c).fg & 15];
        s += "0123456789ABCDEF"[f.cell(row, c).bg & 7];
    }
    return s;
}

int paletteIndex(const test::VtermScreen::Color& c) {
    const Palette palette = defaultPalette();
    for (int i = 0; i < 16; ++i) {
        if (Rgb{c.r, c.g, c.b} == palette[i]) {
            return i;
        }
    }
    return -1;
}

std::string rowOf(test::VtermScreen& vt, int row) {
    std::string s = vt.text(row, 0, TextColumns) + " | ";
    for (int c = 0; c < TextColumns; ++c) {
        int fg = paletteIndex(vt.foreground(row, c));
        int bg = paletteIndex(vt.background(row, c));
        s += fg < 0 ? '?' : "0123456789ABCDEF"[fg];
        s += bg < 0 ? '?' : "0123456789ABCDEF"[bg];
    }
    return s;
}

// The frame's rows without those left out (counted from 1), one line each.
std::string fitted(const Frame& f, const std::vector<int>& leftOut) {
    std::string s;
    for (int r = 1; r <= TextRows; ++r) {
        if (std::find(leftOut.begin(), leftOut.end(), r) == leftOut.end()) {
            s += rowOf(f, r) + "\n";
        }
    }
    return s;
}

std::string terminalRows(PtyProgram& p) {
    std::string s;
    for (int r = 0; r < p.screen().rows(); ++r) {
        s += rowOf(p.screen(), r) + "\n";
    }
    return s;
}

struct FitCase {
    int rows;
    // The rows left out (counted from 1) of the title screen and of the form in every state.
    std::vector<int> leftOut;
};

std::ostream& operator<<(std::ostream& os, const FitCase& c) {
    return os << "80x" << c.rows;
}

class TerminalFit : public ::testing::TestWithParam<FitCase> {};

// The title and the form, refusals included, appear complete and at once, with no notice:
// every row of the screen but the empty ones left out, cell for cell, the help line on the
// terminal's last row, the cursor where the program puts it.
TEST_P(TerminalFit, TheTitleAndTheWholeFormReadBackExactly) {
    const FitCase& fit = GetParam();
    PtyProgram p(program, terminal(fit.rows));
    const int last = fit.rows - 1;
    struct Step {
        const char* what;
        std::string typed; // keys typed after the previous step
        int cursorRow;     // on the screen, counted from 1
        int cursorColumn;  //
    };
    const Step steps[] = {
        {"the title", "", 25, 55},
        {"question 1", "\r", 8, 47},
        {"question 2", "n\r", 11, 48},
        {"a supply voltage typed", "40.5", 11, 52},
        {"its refusal", "\r", 12, 47},
        {"the question again", "\r", 11, 48},
        {"question 3", "9\r", 13, 43},
        {"a frequency refused", "0\r", 14, 47},
        {"question 4, the whole form", "\r1000\r", 15, 55},
        {"a tolerance typed", "10", 15, 57},
    };
    std::string typed;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        p.type(step.typed);
        typed += step.typed;
        const std::string want = fitted(screenAfter(typed), fit.leftOut);
        int cursorRow = step.cursorRow - 1;
        for (int out : fit.leftOut) {
            cursorRow -= out < step.cursorRow ? 1 : 0;
        }
        bool same = p.waitFor([&] {
            return terminalRows(p) == want && p.screen().cursorVisible() &&
                   p.screen().cursor().row == cursorRow;
        });
        p.pump(50ms);
        ASSERT_EQ(terminalRows(p), want) << (same ? "changed afterwards" : "never shown");
        if (std::string_view(step.what) != "the title") {
            EXPECT_EQ(p.screen().text(last), helpLine);
        }
        EXPECT_EQ(p.screen().cursor().row, cursorRow);
        EXPECT_EQ(p.screen().cursor().col, step.cursorColumn - 1);
        EXPECT_TRUE(p.screen().cursorVisible());
    }
    p.type("\x7f\x7fq\r"); // the tolerance rubbed out, then Q

    EXPECT_EQ(p.waitForExit(), 0);
    EXPECT_EQ(p.screen().rows(), fit.rows) << "the terminal was not asked to grow";
}

// Through to the canvas in a terminal that shows pixels: the picture scaled into the 80 x 24
// or 80 x 23 cells, then the form again.
TEST_P(TerminalFit, ADesignTypedThroughToThePicture) {
    const FitCase& fit = GetParam();
    PtyProgram p(program, kittyTerminal(fit.rows));
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    p.type("\r");
    ASSERT_TRUE(p.waitFor([&] { return p.screen().text(fit.rows - 1) == helpLine; }))
        << p.screenText();
    p.type("n\r9\r1000\r5\r");
    ASSERT_TRUE(p.waitFor([&] { return p.output().find("a=T") != std::string::npos; }))
        << "no picture: " << p.screenText();
    EXPECT_EQ(p.screenText().find("too small"), std::string::npos) << p.screenText();
    p.type("y");
    ASSERT_TRUE(p.waitFor([&] {
        return p.screen().text(fit.rows - 1) == helpLine &&
               p.screenText().find("NPN design or PNP design.") != std::string::npos;
    })) << p.screenText();
    p.type("q\r");
    EXPECT_EQ(p.waitForExit(), 0);
}

// Grown back to 25 rows, the screen is whole again at once; shrunk, fitted again.
TEST_P(TerminalFit, GrownTo25RowsTheScreenIsWholeAgain) {
    const FitCase& fit = GetParam();
    PtyProgram p(program, terminal(fit.rows));
    const Frame form = screenAfter("\rn\r");
    p.type("\rn\r");
    ASSERT_TRUE(p.waitFor([&] { return terminalRows(p) == fitted(form, fit.leftOut); }))
        << terminalRows(p);
    p.resize(25, 80);
    EXPECT_TRUE(p.waitFor([&] { return terminalRows(p) == fitted(form, {}); })) << terminalRows(p);
    p.resize(fit.rows, 80);
    EXPECT_TRUE(p.waitFor([&] { return terminalRows(p) == fitted(form, fit.leftOut); }))
        << terminalRows(p);
    p.type("q\r");
    EXPECT_EQ(p.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TerminalFit,
                         ::testing::Values(FitCase{24, {23}}, FitCase{23, {22, 23}}),
                         [](const auto& info) { return "80x" + std::to_string(info.param.rows); });

// Where the picture is made of characters it needs a few more rows than the form: in a
// terminal that holds the form and not the picture, the notice says how many, and how to leave.
// Keys typed meanwhile wait until the picture is seen.
TEST(TerminalFitNotice, KeysWaitWhileTheNoticeStandsAndReachTheProgramOnceItIsSeen) {
    PtyProgram p(program, terminal(20));
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    p.type("\rn\r9\r1000\r5\r");
    ASSERT_TRUE(p.waitForText("The terminal is too small: 80 x 20.")) << p.screenText();
    EXPECT_TRUE(p.waitForText("The schematic needs 80 x 22.")) << p.screenText();
    EXPECT_TRUE(p.waitForText("Ctrl+C leaves.")) << p.screenText();
    // "y" would start the next design; while the notice stands it waits.
    p.type("y");
    p.pump(500ms);
    EXPECT_NE(p.screenText().find("too small"), std::string::npos) << p.screenText();
    EXPECT_FALSE(p.waitForExit(0ms));
    const std::size_t before = p.output().size();
    p.resize(30, 80);
    ASSERT_TRUE(p.waitForText("NPN design or PNP design.")) << p.screenText();
    EXPECT_NE(p.output().find(repeatPrompt, before), std::string::npos)
        << "the held key acted before the schematic was shown";
    p.type("q\r");
    EXPECT_EQ(p.waitForExit(), 0);
}

TEST(TerminalFitNotice, CtrlCLeavesAtOnceWithTheTerminalGivenBack) {
    PtyProgram p(program, terminal(24, 70));
    ASSERT_TRUE(p.waitForText("The terminal is too small: 70 x 24.")) << p.screenText();
    EXPECT_TRUE(p.waitForText("This screen needs 80 x 20.")) << p.screenText();
    EXPECT_TRUE(p.waitForText("Enlarge the window to 80 x ")) << p.screenText();
    EXPECT_TRUE(p.waitForText("Keys typed now wait until the screen can be seen."));
    p.type("typed ahead");
    p.type("\x03");
    EXPECT_EQ(p.waitForExit(), 128 + SIGINT);
    EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()));
    EXPECT_FALSE(p.screen().altScreen());
    EXPECT_TRUE(p.screen().cursorVisible());
}

// In a terminal that shows pixels, the notice names the size that shows the schematic sharp,
// from the size of its cells: 640 x 480 pixels in cells of 8 x 16 is 80 x 30, with the last row
// to spare where the picture is one the terminal scrolls for.
// The notice says what to do in the terminal it stands in: a window is enlarged (xterm, known
// by its answer, with the command that opens one large enough), a multiplexer's pane too, and a
// console, which cannot grow, is left for another terminal.
TEST(TerminalFitNotice, SaysWhatToDoInEachKindOfTerminal) {
    struct Case {
        const char* what;
        std::vector<std::string> environment;
        std::string version; // the answer to XTVERSION; empty: none
        std::string advice;
    };
    const Case cases[] = {
        {"a terminal window", {"TERM=xterm-256color"}, "", "Enlarge the window to 80 x "},
        {"xterm", {"TERM=xterm"}, "\x1bP>|XTerm(379)\x1b\\", "in xterm: xterm -geometry 80x"},
        {"tmux",
         {"TERM=tmux-256color", "TMUX=/tmp/tmux-0/default,1,0"},
         "",
         "Enlarge the pane or the window to 80 x "},
        {"the Linux console",
         {"TERM=linux"},
         "",
         "This console is too small (70 x 24): use a terminal window or"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtyProgram::Options o = terminal(24, 70);
        o.environment = c.environment;
        if (!c.version.empty()) {
            PtyProgram::Options::Answers answers;
            answers.version = c.version;
            o.answers = answers;
        }
        PtyProgram p(program, o);
        EXPECT_TRUE(p.waitForText(c.advice)) << p.screenText();
        EXPECT_TRUE(p.waitForText("Ctrl+C leaves.")) << p.screenText();
        p.type("\x03");
        EXPECT_EQ(p.waitForExit(), 128 + SIGINT);
    }
}

// Too small even for the text screen's picture at half its size (312 x 192 pixels).
TEST(TerminalFitNotice, ATerminalThatShowsPixelsIsToldTheSizeOfTheSharpPicture) {
    PtyProgram p(program, kittyTerminal(12, 39));
    ASSERT_TRUE(p.waitForText("The terminal is too small: 39 x 12.")) << p.screenText();
    EXPECT_TRUE(p.waitForText("The schematic is sharp at 80 x 30.")) << p.screenText();
    p.type("\r");
    p.pump(300ms);
    p.resize(24, 80);
    // The ENTER typed meanwhile reaches the title screen once it is seen: the form follows.
    EXPECT_TRUE(p.waitFor([&] { return p.screen().text(23) == helpLine; })) << p.screenText();
    p.type("q\r");
    EXPECT_EQ(p.waitForExit(), 0);
}

} // namespace
} // namespace molveran
