// What molveran says around its screen in a real terminal: the terminal's title while a
// design is shown (and the title it had, given back at the end), and the designs of the session
// printed once the terminal is given back.

#include "support/PtyProgram.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace molveran {
namespace {

using namespace std::chrono_literals;
using test::PtyProgram;

const std::string program = MOLVERAN_PROGRAM;

constexpr std::string_view pushTitle = "\x1b[22;0t";
constexpr std::string_view popTitle = "\x1b[23;0t";
constexpr std::string_view leaveAlternateScreen = "\x1b[?1049l";
constexpr std::string_view prompt = "Do you wish to do another Y/N";

// A terminal that holds the canvas's 30 rows of cells.
PtyProgram::Options terminal(std::vector<std::string> environment = {"TERM=xterm-256color"}) {
    PtyProgram::Options o;
    o.rows = 30;
    o.environment = std::move(environment);
    return o;
}

// The text of an OSC 2 title request.
std::string titleRequest(std::string_view title) {
    return "\x1b]2;" + std::string(title) + "\x1b\\";
}

// The start of one, for a title that goes on.
std::string titleStart(std::string_view title) {
    return "\x1b]2;" + std::string(title);
}

// Types the title screen's Enter and one design, and waits for its parts list.
void design(PtyProgram& p, std::string_view answers) {
    p.type(answers);
    ASSERT_TRUE(p.waitForText(prompt)) << p.screenText();
}

// What the program wrote after it gave the terminal back, with the terminal's line ends made
// plain.
std::string afterTheEnd(const PtyProgram& p) {
    const std::string& out = p.output();
    const std::size_t end = out.rfind(leaveAlternateScreen);
    if (end == std::string::npos) {
        return "(the terminal was not given back)";
    }
    std::string text;
    for (char c : out.substr(end + leaveAlternateScreen.size())) {
        if (c != '\r') {
            text += c;
        }
    }
    return text;
}

TEST(TerminalTitle, SaysTheDesignShownAndGivesTheTerminalsOwnBackAtTheEnd) {
    PtyProgram p(program, terminal());
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    p.pump(50ms);
    EXPECT_EQ(p.output().find(pushTitle), std::string::npos) << "nothing of the title at start";
    design(p, "\rn\r9\r150\r5\r");
    const std::string title = titleStart("molveran \u2014 NPN 9 V 150 Hz 5 %");
    ASSERT_TRUE(p.waitFor([&] { return p.output().find(title) != std::string::npos; }))
        << p.output().substr(0, 200);
    const std::size_t pushed = p.output().find(pushTitle);
    EXPECT_LT(pushed, p.output().find(title)) << "the terminal's own title is saved first";
    EXPECT_EQ(p.output().find(pushTitle, pushed + 1), std::string::npos) << "saved once";

    // The next design's form is no longer that design.
    p.type("y");
    ASSERT_TRUE(p.waitForText("NPN design or PNP design.")) << p.screenText();
    ASSERT_TRUE(
        p.waitFor([&] { return p.output().find(titleRequest("molveran")) != std::string::npos; }));
    p.type("q\r");
    EXPECT_EQ(p.waitForExit(), 0);
    const std::string& out = p.output();
    const std::size_t popped = out.rfind(popTitle);
    ASSERT_NE(popped, std::string::npos) << "the title is given back";
    EXPECT_GT(popped, out.rfind("\x1b]2;"));
    EXPECT_LT(popped, out.rfind(leaveAlternateScreen));
}

TEST(TerminalTitle, GivenBackWhenASignalEndsTheProgram) {
    PtyProgram p(program, terminal());
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    design(p, "\rn\r9\r150\r5\r");
    p.signal(SIGTERM);
    EXPECT_EQ(p.waitForExit(), 128 + SIGTERM);
    EXPECT_GT(p.output().rfind(popTitle), p.output().rfind(pushTitle));
    EXPECT_EQ(afterTheEnd(p), "") << "no summary after a signal";
}

TEST(TerminalTitle, GivenBackWhileSuspendedAndTakenAgainAfter) {
    PtyProgram p(program, terminal());
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    design(p, "\rn\r9\r150\r5\r");
    const std::string title = titleStart("molveran \u2014 NPN 9 V 150 Hz 5 %");
    ASSERT_TRUE(p.waitFor([&] { return p.output().find(title) != std::string::npos; }));
    p.type("\x1a");
    ASSERT_TRUE(p.waitFor([&] { return p.stopped(); })) << "not stopped";
    p.pump(50ms);
    const std::size_t stopped = p.output().size();
    EXPECT_GT(p.output().rfind(popTitle), p.output().rfind(title));
    p.resume();
    ASSERT_TRUE(p.waitFor([&] {
        return p.output().find(std::string(pushTitle) + title, stopped) != std::string::npos;
    })) << "the program's title again";
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

TEST(TerminalTitle, NoneOnTheLinuxConsole) {
    PtyProgram p(program, terminal({"TERM=linux"}));
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    design(p, "\rn\r9\r150\r5\r");
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    EXPECT_EQ(p.output().find("\x1b]2;"), std::string::npos);
    EXPECT_EQ(p.output().find(pushTitle), std::string::npos);
}

// ---- The verdict (where the simulation is built) ------------------------------------------

#ifdef MOLVERAN_SIMULATION
constexpr bool simulationBuilt = true;
#else
constexpr bool simulationBuilt = false;
#endif

#define SKIP_WITHOUT_SIMULATION()                                                                  \
    if (!simulationBuilt) {                                                                        \
        GTEST_SKIP() << "the simulation is not built (ngspice's library is missing)";              \
    }

TEST(TerminalVerdict, TheTitleCarriesTheVerdictOnceThePictureIsShown) {
    SKIP_WITHOUT_SIMULATION();
    PtyProgram p(program, terminal());
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    design(p, "\rn\r9\r150\r5\r");
    const std::string verdict = titleStart("molveran \u2014 NPN 9 V 150 Hz 5 %: holds, ");
    ASSERT_TRUE(p.waitFor([&] { return p.output().find(verdict) != std::string::npos; }))
        << p.output().substr(p.output().rfind("\x1b]2;"), 80);
    // The picture and its prompt went out first, at once: the verdict came after.
    EXPECT_GT(p.output().find(verdict), p.output().find("Do you wish to do another"));
    EXPECT_LT(p.output().find(titleStart("molveran \u2014 NPN 9 V 150 Hz 5 %: checking")),
              p.output().find(verdict));

    // Once the verdict is in, the program waits without waking.
    p.pump(100ms);
    const long before = p.cpuTicks();
    p.pump(1000ms);
    EXPECT_LE(p.cpuTicks() - before, 1) << "clock ticks used at the prompt after the verdict";
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    EXPECT_GT(p.output().rfind(popTitle), p.output().find(verdict));
}

TEST(TerminalVerdict, StandsInTheRowBelowThePictureWhereOneIsFreeUntilTheNextForm) {
    SKIP_WITHOUT_SIMULATION();
    PtyProgram::Options o = terminal();
    o.rows = 32;
    PtyProgram p(program, o);
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    design(p, "\rn\r9\r1000\r5\r");
    ASSERT_TRUE(p.waitFor([&] {
        return p.screen().text(31).starts_with("does not oscillate: Out #1 stops switching");
    })) << p.screenText();
    // Then the nearest answer that holds, each answer tried simulated first: in the row and
    // in the title.
    ASSERT_TRUE(p.waitFor(
        [&] {
            return p.screen().text(31).starts_with(
                "does not oscillate. Try: PNP, -3 V, 1 kHz, 5 %: holds");
        },
        std::chrono::seconds(20)))
        << p.screenText();
    EXPECT_NE(p.output().find(titleRequest(
                  "molveran \u2014 NPN 9 V 1000 Hz 5 %: does not oscillate; try PNP, -3 V, "
                  "1 kHz, 5 %")),
              std::string::npos);
    p.type("y");
    ASSERT_TRUE(p.waitForText("NPN design or PNP design.")) << p.screenText();
    EXPECT_FALSE(p.shows("does not oscillate")) << p.screenText();
    p.type("q\r");
    EXPECT_EQ(p.waitForExit(), 0);
}

TEST(TerminalVerdict, ADesignTypedOverBeforeItsCheckEndsStartsNoSecondVerdict) {
    SKIP_WITHOUT_SIMULATION();
    PtyProgram p(program, terminal());
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    // Y typed ahead with the first design: it is left before its check can end. (Both hold:
    // no search for answers nearby adds its load to the suite's.)
    p.type("\rn\r9\r150\r5\ryn\r9\r20\r5\r");
    const std::string second = titleStart("molveran \u2014 NPN 9 V 20 Hz 5 %: holds, ");
    ASSERT_TRUE(p.waitFor([&] { return p.output().find(second) != std::string::npos; }))
        << p.screenText();
    p.pump(500ms); // time enough for the first check, had it gone on
    EXPECT_EQ(p.output().find("NPN 9 V 150 Hz 5 %: holds"), std::string::npos);
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    const std::string summary = afterTheEnd(p);
    EXPECT_NE(summary.find("   Freq    150 Hz\n   Not checked: the next design was begun"),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find("   Freq    20 Hz\n   Verdict: holds: "), std::string::npos) << summary;
}

TEST(TerminalVerdict, TheSummaryAfterNHoldsBothDesignsWithTheirVerdicts) {
    SKIP_WITHOUT_SIMULATION();
    PtyProgram p(program, terminal());
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    design(p, "\rn\r9\r150\r5\r");
    ASSERT_TRUE(p.waitFor([&] { return p.output().find(": holds, ") != std::string::npos; }));
    p.type("y");
    ASSERT_TRUE(p.waitForText("NPN design or PNP design.")) << p.screenText();
    design(p, "n\r9\r1000\r5\r");
    // N at once: the check of the design on the screen is waited for, after the terminal is
    // given back.
    p.type("n");
    EXPECT_EQ(p.waitForExit(std::chrono::seconds(10)), 0);
    const std::string summary = afterTheEnd(p);
    for (const char* expected : {
             "1. NPN 9 V 150 Hz 5 %\n",
             "   Freq    150 Hz\n   Verdict: holds: ",
             "2. NPN 9 V 1000 Hz 5 %\n",
             "   R2      6.8 K\u03A9\n",
             "   Freq    1 kHz\n   Verdict: does not oscillate: ",
             "   Why: R2 is 0.75 times R1",
             "   Try: PNP, -3 V, 1 kHz, 5 %: holds: ",
         }) {
        EXPECT_NE(summary.find(expected), std::string::npos) << expected << "\nin\n" << summary;
    }
}

// ---- The summary ----------------------------------------------------------------------------

TEST(TerminalSummary, AfterNEveryDesignWithItsPartsList) {
    PtyProgram p(program, terminal());
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    design(p, "\rn\r9\r150\r5\r");
    p.type("y");
    ASSERT_TRUE(p.waitForText("NPN design or PNP design.")) << p.screenText();
    design(p, "p\r-12\r4700\r10\r");
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    const std::string summary = afterTheEnd(p);
    for (const char* expected : {
             "molveran: 2 designs in this session\n\n1. NPN 9 V 150 Hz 5 %\n"
             "   Q1      2N5089\n   Q2      2N5089\n   R1      9.1 K\u03A9\n",
             "   Freq    150 Hz\n",
             "\n2. PNP -12 V 4700 Hz 10 %\n   Q1      2N5087\n",
             "   R2      1.5 K\u03A9\n",
             "   -Vcc   - 12 Volts\n   Freq    4.7 kHz\n",
         }) {
        EXPECT_NE(summary.find(expected), std::string::npos) << expected << "\nin\n" << summary;
    }
    // It stands in the terminal after the program, where the user can copy it.
    EXPECT_TRUE(p.shows("2. PNP -12 V 4700 Hz 10 %")) << p.screenText();
}

// A terminal whose locale is not UTF-8 shows ASCII alone: the summary too, which stands in it
// after the program (a UTF-8 ohm sign there would be two wrong characters).
TEST(TerminalSummary, InALocaleThatIsNotUtf8InAsciiAlone) {
    PtyProgram p(program, terminal({"TERM=xterm-256color", "LANG=C"}));
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    design(p, "\rn\r9\r150\r5\r");
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    const std::string summary = afterTheEnd(p);
    EXPECT_NE(summary.find("   R1      9.1 KR\n"), std::string::npos) << summary;
    EXPECT_TRUE(std::all_of(summary.begin(), summary.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x80;
    })) << summary;
}

// ENTER at the tolerance and 7 both design with the 1 % table: the title and the summary say
// 1 %, the class the parts list was made with, not what was typed.
TEST(TerminalSummary, TheToleranceIsTheClassTheDesignWasMadeWith) {
    PtyProgram p(program, terminal());
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    design(p, "\rn\r9\r150\r\r");
    ASSERT_TRUE(p.waitFor([&] {
        return p.output().find(titleStart("molveran \u2014 NPN 9 V 150 Hz 1 %")) !=
               std::string::npos;
    })) << p.output().substr(p.output().rfind("\x1b]2;"), 60);
    p.type("y");
    ASSERT_TRUE(p.waitForText("NPN design or PNP design.")) << p.screenText();
    design(p, "n\r9\r150\r7\r");
    p.type("n");
    EXPECT_EQ(p.waitForExit(std::chrono::seconds(10)), 0);
    const std::string summary = afterTheEnd(p);
    EXPECT_EQ(summary.find(" 0 %"), std::string::npos) << summary;
    EXPECT_EQ(summary.find(" 7 %"), std::string::npos) << summary;
    for (const char* expected : {"1. NPN 9 V 150 Hz 1 %\n", "2. NPN 9 V 150 Hz 1 %\n",
                                 "   R1      9.09 K\u03A9\n   R2      47.5 K\u03A9\n"}) {
        EXPECT_NE(summary.find(expected), std::string::npos) << expected << "\nin\n" << summary;
    }
}

TEST(TerminalSummary, LeftOutWithNoSummaryOrWhenStandardOutputIsNotTheTerminal) {
    test::TempDirectory dir;
    const std::string file = (dir.path() / "out.txt").string();
    const std::vector<std::vector<std::string>> commands = {
        {program, "--no-summary"},
        {"/bin/sh", "-c", "exec \"$0\" > \"$1\"", program, file},
    };
    for (const auto& argv : commands) {
        SCOPED_TRACE(argv.back());
        PtyProgram p(argv, terminal());
        ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
        design(p, "\rn\r9\r150\r5\r");
        p.type("n");
        EXPECT_EQ(p.waitForExit(), 0);
        EXPECT_EQ(afterTheEnd(p), "");
    }
    std::ifstream in(file);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "") << "nothing in the file";
}

TEST(TerminalSummary, QBeforeAnyDesignPrintsNothing) {
    PtyProgram p(program, terminal());
    ASSERT_TRUE(p.waitForText("Press <ENTER> to continue.")) << p.screenText();
    p.type("\rq\r");
    EXPECT_EQ(p.waitForExit(), 0);
    EXPECT_EQ(afterTheEnd(p), "");
}

} // namespace
} // namespace molveran
