// molveran-check's plot in the terminal, end to end: the real program in a pseudo-terminal
// read through libvterm, with the terminal's answers scripted to announce kitty, sixel or
// neither. The kitty picture is decoded: a PNG as wide as the terminal allows.

#include "platform/image/PngImage.h"
#include "support/KittyPictures.h"
#include "support/PtyProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace molveran {
namespace {

using namespace std::chrono_literals;
using test::PtyProgram;

const std::vector<std::string> latching = {"--log", "/dev/null", "n", "9", "1000", "5"};

PtyProgram::Options kittyTerminal(int rows, int columns) {
    PtyProgram::Options o;
    o.rows = rows;
    o.columns = columns;
    o.environment = {"TERM=xterm-kitty"};
    o.arguments = latching;
    o.pixelWidth = columns * 8;
    o.pixelHeight = rows * 16;
    o.answers = PtyProgram::Options::Answers{
        "\x1b[?62;c", "\x1b_Gi=31;OK\x1b\\", "\x1b[6;16;8t", 0ms, "", ""};
    return o;
}

struct CheckRun {
    std::optional<int> status;
    std::string output;
    bool settingsKept = false;
};

CheckRun check(PtyProgram::Options options) {
    PtyProgram p(MOLVERAN_CHECK_PROGRAM, std::move(options));
    CheckRun run;
    // The terminal answers the queries while its output is read: read on until the program
    // has ended, and what it left.
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (!run.status && std::chrono::steady_clock::now() < until) {
        p.pump(100ms);
        run.status = p.waitForExit(0ms);
    }
    p.pump(100ms);
    run.output = p.output();
    const termios before = p.settingsBefore();
    const termios now = p.settingsNow();
    run.settingsKept = before.c_lflag == now.c_lflag && before.c_iflag == now.c_iflag;
    return run;
}

TEST(CheckPicture, InAKittyTerminalIsAsWideAsItAllows) {
    struct Case {
        int columns;
        int width; // of the plot; 0: none
    };
    for (const Case c : {Case{120, 800}, Case{70, 69 * 8}, Case{60, 0}}) {
        SCOPED_TRACE(c.columns);
        CheckRun run = check(kittyTerminal(50, c.columns));
        EXPECT_EQ(run.status, 4);
        EXPECT_TRUE(run.settingsKept);
        EXPECT_NE(run.output.find("Verdict: does not oscillate"), std::string::npos);
        const std::size_t image = run.output.find("\x1b_Ga=T");
        if (c.width == 0) {
            EXPECT_EQ(image, std::string::npos) << "no picture in a terminal this narrow";
            continue;
        }
        ASSERT_NE(image, std::string::npos);
        EXPECT_GT(image, run.output.find("Simulated with ngspice")) << "the figures come first";
        EXPECT_LT(image, run.output.find("Verdict:")) << "the verdict comes after the picture";
        IndexedImage plot = decodePng(test::kittyPictures(run.output.substr(image)).at(0));
        EXPECT_EQ(plot.width, c.width);
    }
}

// kitty's usual 80 x 24 with cells of 8 x 16: the plot comes between the figures and the
// verdict, which stands last on the screen when the check ends, its lines wrapped at words to
// the terminal's width.
TEST(CheckPicture, AtEightyByTwentyFourTheVerdictIsLastOnTheScreen) {
    PtyProgram p(MOLVERAN_CHECK_PROGRAM, kittyTerminal(24, 80));
    const auto until = std::chrono::steady_clock::now() + 20s;
    std::optional<int> status;
    while (!status && std::chrono::steady_clock::now() < until) {
        p.pump(100ms);
        status = p.waitForExit(0ms);
    }
    p.pump(100ms);
    EXPECT_EQ(status, 4);
    const std::string output = p.output();
    EXPECT_LT(output.find("\x1b_Ga=T"), output.find("Verdict:"));
    // The rows of the screen from the verdict's on.
    std::vector<std::string> rows;
    bool verdict = false;
    for (int r = 0; r < p.screen().rows(); ++r) {
        std::string row = p.screen().text(r);
        row.erase(row.find_last_not_of(' ') + 1);
        verdict = verdict || row.rfind("Verdict: ", 0) == 0;
        if (verdict && !row.empty()) {
            rows.push_back(row);
        }
    }
    ASSERT_GE(rows.size(), 3u) << p.screenText();
    EXPECT_EQ(rows.front().rfind("Verdict: does not oscillate", 0), 0u) << p.screenText();
    // The reason: wrapped at blanks, each line short of the last column, continued under its
    // text, and whole when its lines are joined.
    std::string why;
    bool inWhy = false;
    for (const std::string& row : rows) {
        EXPECT_LT(row.size(), 80u) << row;
        if (row.rfind("Why: ", 0) == 0) {
            inWhy = true;
            why = row.substr(5);
        } else if (inWhy && row.rfind("     ", 0) == 0) {
            why += " " + row.substr(5);
        } else {
            inWhy = false; // the answers offered follow ("Try: ...")
        }
    }
    EXPECT_EQ(why, "R2 is 0.75 times R1, below about 1.5: the current through R2 and R3 holds "
                   "both transistors on, and the circuit latches.")
        << p.screenText();
    // Nothing below it but the prompt's row.
    EXPECT_LE(p.screen().cursor().row, p.screen().rows() - 1);
}

// Answers that come after the wait are neither echoed nor left for the shell to read.
TEST(CheckPicture, LateAnswersLeaveNoTrace) {
    PtyProgram::Options o = kittyTerminal(50, 120);
    o.answers->delay = 400ms;
    CheckRun run = check(o);
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(run.settingsKept);
    EXPECT_EQ(run.output.find("[?62;c"), std::string::npos)
        << testing::PrintToString(run.output.substr(run.output.size() - 300));
    EXPECT_EQ(run.output.find("6;16;8t"), std::string::npos);
    // The environment named kitty: the picture is there all the same.
    EXPECT_NE(run.output.find("\x1b_Ga=T"), std::string::npos);
}

TEST(CheckPicture, InASixelTerminalIsOneSixelImage) {
    PtyProgram::Options o = kittyTerminal(50, 120);
    o.environment = {"TERM=xterm"};
    o.answers =
        PtyProgram::Options::Answers{"\x1b[?63;1;2;4;6;9;15;16;22;28c", "", "", 0ms, "", ""};
    CheckRun run = check(o);
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(run.settingsKept);
    EXPECT_EQ(run.output.find("\x1b_Ga=T"), std::string::npos);
    const std::size_t sixel = run.output.find("\x1bP");
    ASSERT_NE(sixel, std::string::npos);
    EXPECT_NE(run.output.find('q', sixel), std::string::npos);
}

TEST(CheckPicture, InATerminalWithoutImagesIsLeftOut) {
    PtyProgram::Options o;
    o.rows = 50;
    o.columns = 120;
    o.arguments = latching;
    CheckRun run = check(o);
    EXPECT_EQ(run.status, 4);
    EXPECT_TRUE(run.settingsKept);
    EXPECT_NE(run.output.find("Why: R2 is 0.75 times R1"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("\x1b_Ga=T"), std::string::npos);
    EXPECT_EQ(run.output.find("\x1bP"), std::string::npos);
}

} // namespace
} // namespace molveran
