// molveran-check's plot in the terminal, end to end: the real program in a pseudo-terminal
// read through libvterm, with the terminal's answers scripted to announce kitty, sixel or
// neither. The kitty picture is decoded: a PNG as wide as the terminal allows.

#include "platform/image/PngImage.h"
#include "support/PtyProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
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

std::vector<std::uint8_t> fromBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0) {
            continue;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// The PNG that the kitty graphics commands of one image carry (their payloads after ';'):
// the output from the first of them on.
std::vector<std::uint8_t> kittyPayload(const std::string& output) {
    std::string base64;
    for (std::size_t at = 0; (at = output.find("\x1b_G", at)) != std::string::npos;) {
        const std::size_t end = output.find("\x1b\\", at);
        const std::size_t data = output.find(';', at);
        if (end == std::string::npos) {
            break;
        }
        if (data != std::string::npos && data < end) {
            base64 += output.substr(data + 1, end - data - 1);
        }
        at = end;
    }
    return fromBase64(base64);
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
        EXPECT_GT(image, run.output.find("Verdict:")) << "the picture follows the report";
        IndexedImage plot = decodePng(kittyPayload(run.output.substr(image)));
        EXPECT_EQ(plot.width, c.width);
    }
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
