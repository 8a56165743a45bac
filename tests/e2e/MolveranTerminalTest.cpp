// The real molveran binary in a pseudo-terminal, read through libvterm, typed at as a user
// would.

#include "platform/Frame.h"
#include "platform/terminal/ColorMapping.h"
#include "support/GoldenScreen.h"
#include "support/PtyProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace molveran {
namespace {

using namespace std::chrono_literals;
using test::PtyProgram;

// Each test starts a real process, types bytes at it, waits until the emulated screen or the
// process reaches a given state, and then checks cells, cursor, raw output, terminal settings or
// exit status. Waiting for a visible state before going on is what keeps the tests in step with
// the process, and short pumps let late output arrive before a comparison. Title pictures are
// rebuilt from the terminal's cells in the text format of a golden file, with the file's own
// legend naming the colour pairs. The test without a terminal is the exception: it forks the
// program itself and reads a pipe.
const std::string program = MOLVERAN_PROGRAM;
const std::string titleGolden = MOLVERAN_TITLE_GOLDEN;
// A second program that shows "PROBE" and reacts to single keys. As the tests below use it, q ends
// it normally, c by SIGSEGV and a by SIGABRT, and "held message" is to appear once the screen is
// given back.
const std::string probe = MOLVERAN_PROBE;

constexpr std::string_view footer = "Press <ENTER> to continue.";
constexpr std::string_view formHeader = "VEKT - TRANSISTOR ASTABLE MULTIVIBRATOR";

// A terminal of this size with this environment.
PtyProgram::Options terminal(int rows, int columns, std::vector<std::string> environment,
                             bool honourSizeRequests = false) {
    PtyProgram::Options o;
    o.rows = rows;
    o.columns = columns;
    o.environment = std::move(environment);
    o.honourSizeRequests = honourSizeRequests;
    return o;
}

// The defaults have to mean 25 x 80 with direct colour: tests using them look for the footer on
// row 24, counted from 0, and compare the picture from cell (0, 0).
PtyProgram::Options truecolor() {
    return {};
}
PtyProgram::Options palette256() {
    return terminal(25, 80, {"TERM=xterm-256color"});
}
PtyProgram::Options ansi16() {
    return terminal(25, 80, {"TERM=xterm"});
}

// The display colour index that a terminal cell's colour stands for, or -1.
int displayIndex(const test::VtermScreen::Color& c, ColorMode mode) {
    const Palette palette = defaultPalette();
    // The mapping is inverted by trying: each of the 16 palette entries goes through the mode's
    // forward mapping and is compared with the cell, the lowest match winning. The indexed flag is
    // part of the match, so a cell sent in another mode's form gives -1 even if it would look the
    // same.
    for (int i = 0; i < 16; ++i) {
        switch (mode) {
        case ColorMode::TrueColor:
            if (!c.indexed && Rgb{c.r, c.g, c.b} == palette[i]) {
                return i;
            }
            break;
        case ColorMode::Palette256:
            if (c.indexed && c.index == nearestPaletteColor(palette[i])) {
                return i;
            }
            break;
        case ColorMode::Ansi16:
            if (c.indexed && c.index == ansiColor(i)) {
                return i;
            }
            break;
        }
    }
    return -1;
}

// The legend of a golden screen file: "letter = foreground on background" lines.
test::Legend legendOf(const std::string& golden) {
    test::Legend legend;
    std::istringstream in(golden);
    std::string line;
    while (std::getline(in, line)) {
        int fg = 0;
        int bg = 0;
        char letter = 0;
        // The length test comes first so that the two subscripts stay within the line. "A = 14 on
        // 3" stores 'A' under {14, 3}. Picture rows and headings fail the shape test or the scan
        // and are passed over.
        if (line.size() > 4 && line[1] == ' ' && line[2] == '=' &&
            std::sscanf(line.c_str(), "%c = %d on %d", &letter, &fg, &bg) == 3) {
            legend[{fg, bg}] = letter;
        }
    }
    return legend;
}

// The terminal's 80 x 25 cells from (top, left), in the golden screen format.
std::string goldenOf(test::VtermScreen& vt, ColorMode mode, const test::Legend& legend, int top = 0,
                     int left = 0) {
    std::ostringstream out;
    out << "characters:\n";
    for (int r = 0; r < TextRows; ++r) {
        out << '|' << vt.text(top + r, left, TextColumns) << "|\n";
    }
    out << "colours:\n";
    // The legend is written back in its own iteration order, so a golden file compares equal only
    // if it lists its pairs in that order and has no repeated pair.
    for (const auto& [colours, letter] : legend) {
        out << letter << " = " << colours.first << " on " << colours.second << '\n';
    }
    for (int r = 0; r < TextRows; ++r) {
        out << '|';
        for (int c = 0; c < TextColumns; ++c) {
            int fg = displayIndex(vt.foreground(top + r, left + c), mode);
            int bg = displayIndex(vt.background(top + r, left + c), mode);
            auto it = legend.find({fg, bg});
            // A pair missing from the legend, including one with -1 for an unknown colour, becomes
            // '?', so a wrong colour shows up at its exact cell in the failure's text.
            out << (it == legend.end() ? '?' : it->second);
        }
        out << "|\n";
    }
    return out.str();
}

bool titleShown(PtyProgram& p) {
    // The footer alone may be on the screen before drawing is finished, so the cursor must be
    // visible too. Row 24 is fixed, counted from 0: in a terminal where the picture is centred
    // lower down this stays false, and those tests wait for the footer's text anywhere instead.
    return p.screen().text(24).find(footer) != std::string::npos && p.screen().cursorVisible();
}

void expectTerminalGivenBack(PtyProgram& p) {
    // Meaningful only once the program has exited or stopped, since a running one holds the
    // terminal in its own mode. The checks do not abort, so one failure still lets the others
    // report.
    EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()))
        << "the terminal's settings differ from before";
    EXPECT_FALSE(p.screen().altScreen()) << "still on the alternate screen";
    EXPECT_TRUE(p.screen().cursorVisible()) << "the cursor is still hidden";
}

// ---- The title screen ----------------------------------------------------------------------

struct ColourCase {
    const char* name;
    PtyProgram::Options options;
    ColorMode mode;
};

std::ostream& operator<<(std::ostream& os, const ColourCase& c) {
    return os << c.name;
}

class TerminalTitleColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P(TerminalTitleColours, CellForCellWithItsColours) {
    PtyProgram p(program, GetParam().options);
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    // The footer and cursor may be there before the last bytes are read; this gives them time to
    // arrive, so that the comparison sees the settled screen.
    p.pump(50ms);
    const std::string golden = test::readFile(titleGolden);
    // Stops here with the path, because an empty golden would give an empty legend and a long,
    // misleading difference.
    ASSERT_FALSE(golden.empty()) << titleGolden;
    EXPECT_EQ(goldenOf(p.screen(), GetParam().mode, legendOf(golden)), golden);
    EXPECT_TRUE(p.screen().altScreen());
    EXPECT_EQ(p.screen().cursor().row, 24);
    EXPECT_EQ(p.screen().cursor().col, 54);
    EXPECT_EQ(p.screen().cursorShape(), VTERM_PROP_CURSORSHAPE_UNDERLINE);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TerminalTitleColours,
    ::testing::Values(ColourCase{"truecolor", truecolor(), ColorMode::TrueColor},
                      ColourCase{"palette256", palette256(), ColorMode::Palette256},
                      ColourCase{"ansi16", ansi16(), ColorMode::Ansi16}),
    [](const auto& info) { return std::string(info.param.name); });

// The golden comparison takes its colours from defaultPalette(), so a changed palette could pass
// there. The literal levels here pin two of them: 170 is two thirds of 255 and 85 is one third.
TEST(TerminalTitleScreen, TruecolorUsesTheExactLevels) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    auto bg = p.screen().background(1, 0); // cyan
    EXPECT_EQ((Rgb{bg.r, bg.g, bg.b}), (Rgb{0, 170, 170}));
    auto fg = p.screen().foreground(3, 19); // yellow frame
    EXPECT_EQ((Rgb{fg.r, fg.g, fg.b}), (Rgb{255, 255, 85}));
}

// ---- Line input ----------------------------------------------------------------------------

TEST(TerminalLineInput, TypingAndEditingAtTheTitlePrompt) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    // Eight cells from the start of the input, column 54 counted from 0. Blanks are cells too, so
    // the expected strings are padded to eight and also show that nothing is left behind after an
    // erasure.
    auto field = [&] { return p.screen().text(24, 54, 8); };
    // Takes a column counted from 1, whereas the screen counts from 0. After "abc" the cursor is
    // at 54 + 3 = 57, which is column 58 here.
    auto cursorAt = [&](int column) {
        return p.waitFor([&] { return p.screen().cursor().col == column - 1; }, 2s);
    };

    p.type("abc");
    ASSERT_TRUE(p.waitFor([&] { return field() == "abc     "; })) << field();
    EXPECT_TRUE(cursorAt(58));

    p.type("\x1b[D\x1b[D"); // Left, Left
    EXPECT_TRUE(cursorAt(56));
    // The cursor now stands on 'b'. The block shape is awaited before X is typed, as it is the
    // visible sign that insert mode is on; overwriting would give "aXc" instead of "aXbc".
    p.type("\x1b[2~"); // Ins
    ASSERT_TRUE(
        p.waitFor([&] { return p.screen().cursorShape() == VTERM_PROP_CURSORSHAPE_BLOCK; }));
    p.type("X");
    ASSERT_TRUE(p.waitFor([&] { return field() == "aXbc    "; })) << field();
    p.type("\x7f"); // Backspace
    ASSERT_TRUE(p.waitFor([&] { return field() == "abc     "; })) << field();
    // Home and End each have several encodings. These two steps use the SS3 form for Home and the
    // numbered CSI form for End, and the edit that follows shows where the cursor went: Del takes
    // the 'a', and d lands after the 'c'.
    p.type("\x1bOH\x1b[3~"); // Home (SS3), Del
    ASSERT_TRUE(p.waitFor([&] { return field() == "bc      "; })) << field();
    p.type("\x1b[4~d"); // End (CSI 4~), d
    ASSERT_TRUE(p.waitFor([&] { return field() == "bcd     "; })) << field();
    // Two UTF-8 bytes must become one character in one cell, so four blanks remain after it, not
    // three.
    p.type("\xc3\xa9"); // é arrives as its code page 437 character
    ASSERT_TRUE(p.waitFor([&] { return field() == "bcd\xc3\xa9    "; })) << field();

    // The count is taken before the key is sent, so that only a new bell satisfies the wait. Once
    // it has rung the key has been handled, and the unchanged field can be checked at once.
    int bells = p.screen().bells();
    p.type("\xe2\x82\xac"); // € has no code page 437 form: the bell, nothing typed
    ASSERT_TRUE(p.waitFor([&] { return p.screen().bells() > bells; }));
    EXPECT_EQ(field(), "bcd\xc3\xa9    ");

    // Esc is also the first byte of the key sequences above, so the program has to wait to tell
    // them apart. The test waits for the empty field before it sends the paste, whose own leading
    // Esc would otherwise follow too closely.
    p.type("\x1b"); // Esc alone, decided after a short wait, erases the line
    ASSERT_TRUE(p.waitFor([&] { return field() == "        "; }, 2s)) << field();
    EXPECT_TRUE(cursorAt(55));

    // The bracketed paste markers around the text must be consumed; if they were taken as typing,
    // their characters would show in the field.
    p.type("\x1b[200~pasted\x1b[201~"); // a paste arrives as typed characters
    ASSERT_TRUE(p.waitFor([&] { return field() == "pasted  "; })) << field();
}

// ---- A whole design -----------------------------------------------------------------------

TEST(TerminalDesign, AFullPassThroughTheFormToThePartsListAndOut) {
    // The canvas's picture in cells fits 25 rows: a terminal that could grow is not asked to.
    PtyProgram p(program, terminal(25, 80, {"TERM=xterm-256color", "COLORTERM=truecolor"}, true));
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    p.type("\r");
    ASSERT_TRUE(p.waitForText(formHeader)) << p.screenText();
    ASSERT_TRUE(p.waitForText("NPN design or PNP design.")) << p.screenText();
    p.type("N\r");
    ASSERT_TRUE(p.waitForText("Supply voltage (in volts)=")) << p.screenText();
    p.type("9\r");
    ASSERT_TRUE(p.waitForText("Frequency (in Hertz)=")) << p.screenText();
    p.type("1000\r");
    ASSERT_TRUE(p.waitForText("Resistor tolerance (1, 5, or 10)=")) << p.screenText();
    p.type("5\r");
    ASSERT_TRUE(p.waitForText("Do you wish to do another Y/N")) << p.screenText();
    EXPECT_EQ(p.screen().rows(), 25);
    EXPECT_FALSE(p.screen().cursorVisible());
    std::string shown = p.screenText();
    EXPECT_NE(shown.find("2N5089"), std::string::npos) << shown;
    EXPECT_NE(shown.find("K\xce\xa9"), std::string::npos) << "the ohm sign: " << shown;

    // The answer loop polls for Y or N, waiting in the host between polls. The design's verdict
    // and the answers nearby come in the meantime and are written once each (the terminal's
    // title, the row below the picture): the count starts once nothing more has come for 300 ms
    // (within ten seconds), so that it sees the wait alone.
    p.pump(100ms);
    // The output only accumulates, so an unchanged size means that nothing came during those 300
    // ms. If the program does not fall quiet within ten seconds the loop simply ends and the
    // measurement goes ahead.
    for (auto until = std::chrono::steady_clock::now() + 10s;
         std::chrono::steady_clock::now() < until;) {
        const std::size_t written = p.output().size();
        p.pump(300ms);
        if (p.output().size() == written) {
            break;
        }
    }
    // One tick is allowed because the count is coarse and a little work may just tip it over. A
    // loop that spun for the whole second would use many more.
    long before = p.cpuTicks();
    p.pump(1000ms);
    EXPECT_LE(p.cpuTicks() - before, 1) << "clock ticks used while polling for Y or N";

    p.type("y");
    ASSERT_TRUE(p.waitForText("NPN design or PNP design.")) << p.screenText();
    p.type("q\r");
    EXPECT_EQ(p.waitForExit(), 0);
    EXPECT_EQ(p.screen().rows(), 25) << "the size from before is put back";
    expectTerminalGivenBack(p);
}

TEST(TerminalDesign, TheCanvasInATerminalTooSmallForItShowsTheNotice) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    p.resize(21, 80); // the form fits, the canvas's picture (22 rows at the fewest) does not
    // All the answers go in at once, with no wait for the questions, so they must be kept in order
    // and reach the prompts one after another. The 21 rows still hold the form; only the picture
    // after it brings up the notice.
    p.type("\rN\r9\r1000\r5\r");
    ASSERT_TRUE(p.waitForText("The terminal is too small: 80 x 21.")) << p.screenText();
    EXPECT_TRUE(p.waitForText("The schematic needs 80 x 22.")) << p.screenText();
    p.resize(24, 80);
    ASSERT_TRUE(p.waitForText("Do you wish to do another Y/N")) << p.screenText();
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    expectTerminalGivenBack(p);
}

// ---- The locale's character set -----------------------------------------------------------

// What the terminal is sent follows the locale (the first of LC_ALL, LC_CTYPE and LANG that is
// set; none set is the C locale). Where its character set is not UTF-8, no byte above 0x7F: the
// title screen's double box, the ohm sign and the terminal's title come as ASCII stand-ins,
// each in its one cell, so that the rest of each row stays in its columns. In a UTF-8 locale
// they are the real glyphs. (The designs printed at the end are left out here.)
struct LocaleCase {
    const char* name;
    std::vector<std::string> environment;
    bool utf8;
};

std::ostream& operator<<(std::ostream& os, const LocaleCase& c) {
    return os << c.name;
}

class TerminalLocale : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(TerminalLocale, SendsOnlyWhatItsCharacterSetHas) {
    const LocaleCase& c = GetParam();
    std::vector<std::string> environment = {"TERM=xterm-256color"};
    environment.insert(environment.end(), c.environment.begin(), c.environment.end());
    // 31 rows: the canvas's picture whole and the status line below it.
    PtyProgram::Options options = terminal(31, 80, environment);
    options.arguments = {"--no-summary"};
    PtyProgram p(program, options);
    // With 31 rows the title is centred, (31 - 25) / 2 = 3 rows down, so the fixed row in
    // titleShown() would not find the footer.
    ASSERT_TRUE(p.waitForText(footer)) << p.screenText();
    const std::string titleScreen = p.screenText();
    p.type("\rN\r9\r1000\r5\r");
    ASSERT_TRUE(p.waitForText("Do you wish to do another Y/N")) << p.screenText();
    p.pump(200ms);
    const std::string partsList = p.screenText();
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);

    // Read after the exit, so it covers what was sent from start to end, restoring sequences
    // included. In the search below the cast matters: where char is signed, bytes above 0x7F are
    // negative and a plain comparison would miss them.
    const std::string& out = p.output();
    // The first byte above 0x7F, or the size where there is none.
    const auto high = static_cast<std::size_t>(
        std::find_if(out.begin(), out.end(),
                     [](char b) { return static_cast<unsigned char>(b) > 0x7F; }) -
        out.begin());
    if (c.utf8) {
        EXPECT_LT(high, out.size());
        EXPECT_NE(titleScreen.find("\u2554\u2550\u2550\u2550"), std::string::npos) << titleScreen;
        EXPECT_NE(titleScreen.find("\u2551    TRANSISTOR ASTABLE MULTIVIBRATOR     \u2551"),
                  std::string::npos)
            << titleScreen;
        EXPECT_NE(partsList.find("9.1 K\u03a9"), std::string::npos) << partsList;
        // ESC ]2; sets the terminal's title, which is not among the screen's cells, so it is
        // looked for in the raw output.
        EXPECT_NE(out.find("\x1b]2;molveran \u2014 NPN 9 V 1000 Hz 5 %"), std::string::npos);
        return;
    }
    // On failure the message quotes the surroundings of the first offending byte: at offset 100 it
    // shows bytes 60 to 109, that is 40 before it, the byte itself and 9 after. Near the start it
    // begins at 0 so that the subtraction cannot wrap.
    EXPECT_EQ(high, out.size()) << "after "
                                << ::testing::PrintToString(
                                       out.substr(high >= 40 ? high - 40 : 0, 50));
    EXPECT_NE(titleScreen.find("+====="), std::string::npos) << titleScreen;
    EXPECT_NE(titleScreen.find("|    TRANSISTOR ASTABLE MULTIVIBRATOR     |"), std::string::npos)
        << titleScreen;
    EXPECT_NE(partsList.find("9.1 KR"), std::string::npos) << partsList;
    EXPECT_NE(out.find("\x1b]2;molveran - NPN 9 V 1000 Hz 5 %"), std::string::npos);
}

// Two cases set variables that disagree, to check precedence: LC_ALL=C must win over a UTF-8 LANG,
// and a UTF-8 LC_CTYPE over LANG=C. The latter also spells the character set "utf8", without the
// hyphen.
INSTANTIATE_TEST_SUITE_P(
    Locales, TerminalLocale,
    ::testing::Values(LocaleCase{"C", {"LANG=C"}, false}, LocaleCase{"noneSet", {"LANG="}, false},
                      LocaleCase{"latin1", {"LANG=de_DE.ISO-8859-1"}, false},
                      LocaleCase{"lcAllBeforeLang", {"LC_ALL=C", "LANG=C.UTF-8"}, false},
                      LocaleCase{"utf8", {"LANG=C.UTF-8"}, true},
                      LocaleCase{"lcCtypeBeforeLang", {"LC_CTYPE=en_US.utf8", "LANG=C"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The ways out --------------------------------------------------------------------------

TEST(TerminalEnding, QOnTheFormEndsWithStatusZeroAndGivesTheTerminalBack) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    p.type("\r");
    ASSERT_TRUE(p.waitForText(formHeader)) << p.screenText();
    p.type("Q\r");
    EXPECT_EQ(p.waitForExit(), 0);
    expectTerminalGivenBack(p);
}

// Ctrl+C comes here as a typed byte and ends the program with status 0. A SIGINT sent to the
// process is a different way out, with status 130 in the signal tests below.
TEST(TerminalEnding, CtrlCAtALinePromptGivesBreakAndStatusZeroAfterAKey) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    p.type("\x03");
    ASSERT_TRUE(p.waitForText("*Break*")) << p.screenText();
    ASSERT_TRUE(p.waitForText("Hit any key to return to system")) << p.screenText();
    // A key typed during the pause before the wait is not the one that ends it.
    p.type("y");
    // Tests whether there is a status at all, not its value: even an exit with status 0 within
    // these 300 ms fails. The further 400 ms are for the pause to run out, or the x would be
    // dropped like the y.
    EXPECT_FALSE(p.waitForExit(300ms));
    p.pump(400ms);
    p.type("x");
    EXPECT_EQ(p.waitForExit(), 0);
    expectTerminalGivenBack(p);
}

struct SignalCase {
    const char* name;
    int signal;
};

std::ostream& operator<<(std::ostream& os, const SignalCase& c) {
    return os << c.name;
}

class TerminalSignals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(TerminalSignals, EndTheProgramAndGiveTheTerminalBack) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    p.signal(GetParam().signal);
    // 128 plus the signal number is the shell's convention for death by a signal: 143 for SIGTERM
    // (15), 130 for SIGINT (2).
    EXPECT_EQ(p.waitForExit(), 128 + GetParam().signal);
    expectTerminalGivenBack(p);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, TerminalSignals,
    ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                      SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGQUIT", SIGQUIT},
                      SignalCase{"SIGSEGV", SIGSEGV}, SignalCase{"SIGABRT", SIGABRT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalEnding, SigtermWhileTypingRestoresTheTerminal) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    // Waiting for the echo makes sure that the signal arrives in the middle of line editing, with
    // text already taken in.
    p.type("half a line");
    ASSERT_TRUE(p.waitForText("half a line"));
    p.signal(SIGTERM);
    EXPECT_EQ(p.waitForExit(), 128 + SIGTERM);
    expectTerminalGivenBack(p);
}

TEST(TerminalEnding, WithoutATerminalOneLineOnStandardErrorAndStatusOne) {
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Redirecting the three descriptors is not enough: in the old session the program could
        // still reach the test runner's terminal through /dev/tty.
        setsid(); // no controlling terminal
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(err[1], 2);
        close(err[0]);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves out the exit handlers and buffers copied from
        // the test process, and 127 cannot be confused with the expected 1.
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read loop below would not see end of file
    // after the child is gone.
    close(err[1]);
    std::string message;
    char buffer[256];
    ssize_t n;
    // The pipe is drained before waitpid: waiting first could deadlock with a child blocked on a
    // full pipe.
    while ((n = read(err[0], buffer, sizeof buffer)) > 0) {
        message.append(buffer, static_cast<std::size_t>(n));
    }
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(message.find("terminal"), std::string::npos) << message;
    // Must precede the next check: for an empty message find() gives npos, and size() - 1 wraps to
    // the same value, so the comparison would pass. Otherwise it holds only if the first newline
    // is the last character.
    ASSERT_FALSE(message.empty());
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
    EXPECT_EQ(message.find('\x1b'), std::string::npos) << "no terminal bytes on standard error";
}

TEST(TerminalEnding, StandardErrorIsHeldWhileTheScreenIsTakenAndShownAfter) {
    PtyProgram p(probe, truecolor());
    ASSERT_TRUE(p.waitForText("PROBE")) << p.screenText();
    // Gives a message that leaked onto the screen time to appear, so that its absence means
    // something.
    p.pump(50ms);
    EXPECT_EQ(p.screenText().find("held message"), std::string::npos) << p.screenText();
    p.type("q");
    EXPECT_EQ(p.waitForExit(), 0);
    expectTerminalGivenBack(p);
    EXPECT_NE(p.screenText().find("held message"), std::string::npos) << p.screenText();
}

TEST(TerminalEnding, ACrashGivesTheTerminalBackAndEndsByItsSignal) {
    // A fresh process for each key, as each one crashes it. Unlike signals sent from outside,
    // these crashes start in the program itself, and the held message must still come out.
    for (char key : {'c', 'a'}) {
        PtyProgram p(probe, truecolor());
        ASSERT_TRUE(p.waitForText("PROBE")) << p.screenText();
        p.type(std::string(1, key));
        auto status = p.waitForExit();
        // The status is absent if the program has not ended in time, so this has to hold before it
        // is dereferenced.
        ASSERT_TRUE(status);
        if (key == 'a') {
            EXPECT_EQ(*status, 128 + SIGABRT);
        } else {
            EXPECT_EQ(*status, 128 + SIGSEGV);
        }
        expectTerminalGivenBack(p);
        EXPECT_NE(p.screenText().find("held message"), std::string::npos) << p.screenText();
    }
}

TEST(TerminalEnding, ADumbTerminalIsRefusedWithOneLine) {
    PtyProgram p(program, terminal(25, 80, {"TERM=dumb"}));
    EXPECT_EQ(p.waitForExit(), 1);
    EXPECT_NE(p.screenText().find("molveran: needs a terminal"), std::string::npos)
        << p.screenText();
    // The program had a real pseudo-terminal here, so these two checks show that the refusal
    // leaves its screen and settings as they were.
    EXPECT_FALSE(p.screen().altScreen());
    EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()));
}

// ---- Sizes ---------------------------------------------------------------------------------

TEST(TerminalSizes, BelowTheScreenSizeANoticeAndBackByItself) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    // The title screen fits into 20 rows with its empty rows left out, not into 19.
    p.resize(19, 80);
    ASSERT_TRUE(p.waitForText("The terminal is too small: 80 x 19.")) << p.screenText();
    EXPECT_TRUE(p.waitForText("This screen needs 80 x 20.")) << p.screenText();
    // The notice hides the cursor, so titleShown() after the next resize also proves that it was
    // put back.
    EXPECT_FALSE(p.screen().cursorVisible());
    p.resize(25, 80);
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    p.pump(50ms);
    const std::string golden = test::readFile(titleGolden);
    EXPECT_EQ(goldenOf(p.screen(), ColorMode::TrueColor, legendOf(golden)), golden);
}

TEST(TerminalSizes, CentredInALargerTerminal) {
    PtyProgram p(program, terminal(31, 100, {"TERM=xterm-256color", "COLORTERM=truecolor"}));
    ASSERT_TRUE(p.waitForText(footer)) << p.screenText();
    p.pump(100ms);
    const std::string golden = test::readFile(titleGolden);
    // The offsets are half the spare room: (31 - 25) / 2 = 3 rows and (100 - 80) / 2 = 10 columns.
    // The cursor must be moved by the same amounts.
    EXPECT_EQ(goldenOf(p.screen(), ColorMode::TrueColor, legendOf(golden), 3, 10), golden);
    EXPECT_EQ(p.screen().cursor().row, 3 + 24);
    EXPECT_EQ(p.screen().cursor().col, 10 + 54);
}

TEST(TerminalSizes, TooNarrowAsksTheTerminalToGrowAndPutsItBack) {
    PtyProgram p(program, terminal(24, 79, {"TERM=xterm-256color", "COLORTERM=truecolor"}, true));
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    // The 24 rows would have been enough for the title with empty rows left out; the 79 columns
    // are not. The request is for the full 80 x 25, and both dimensions are put back at the end.
    EXPECT_EQ(p.screen().rows(), 25);
    EXPECT_EQ(p.screen().columns(), 80);
    p.type("\r");
    ASSERT_TRUE(p.waitForText(formHeader)) << p.screenText();
    p.type("Q\r");
    EXPECT_EQ(p.waitForExit(), 0);
    EXPECT_EQ(p.screen().rows(), 24) << "the size from before is put back";
    EXPECT_EQ(p.screen().columns(), 79);
    expectTerminalGivenBack(p);
}

// ---- Waiting -------------------------------------------------------------------------------

TEST(TerminalWaiting, NoProcessorTimeWhileWaitingAtAPrompt) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    p.pump(100ms);
    long before = p.cpuTicks();
    p.pump(1500ms);
    long after = p.cpuTicks();
    // A negative count is no valid reading, and two equal ones would differ by 0 and let the limit
    // below pass.
    ASSERT_GE(before, 0);
    EXPECT_LE(after - before, 1) << "clock ticks used while waiting";
}

// ---- Suspend -------------------------------------------------------------------------------

TEST(TerminalSuspend, CtrlZStopsWithTheTerminalGivenBackAndResumesWithARepaint) {
    PtyProgram p(program, truecolor());
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); }));
    p.type("\x1a");
    ASSERT_TRUE(p.waitFor([&] { return p.stopped(); })) << "not stopped";
    // The restoring sequences may still be unread when the process is seen to have stopped, so
    // they are given time to reach the emulated screen.
    p.pump(50ms);
    expectTerminalGivenBack(p);

    p.resume();
    // The alternate screen is checked as well as the title, since resuming has to take the screen
    // again and not just draw on the normal one.
    ASSERT_TRUE(p.waitFor([&] { return p.screen().altScreen() && titleShown(p); }))
        << p.screenText();
    p.pump(50ms);
    const std::string golden = test::readFile(titleGolden);
    EXPECT_EQ(goldenOf(p.screen(), ColorMode::TrueColor, legendOf(golden)), golden);
    EXPECT_FALSE(test::sameSettings(p.settingsNow(), p.settingsBefore())) << "raw mode again";

    // Typing after the resume shows that input works again too, not only the picture.
    p.type("x\r");
    ASSERT_TRUE(p.waitForText(formHeader)) << p.screenText();
    p.type("Q\r");
    EXPECT_EQ(p.waitForExit(), 0);
    expectTerminalGivenBack(p);
}

} // namespace
} // namespace molveran
