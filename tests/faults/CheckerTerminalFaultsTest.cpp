// Faults of molveran-check's terminal, end to end: the real program in a pseudo-terminal read
// through libvterm, with the terminal's answers scripted. While it asks the terminal what it can
// show, the terminal neither echoes nor edits; every way of ending it meanwhile gives the
// settings back, and what the user typed ahead stays for the shell.

#include "support/PtyProgram.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace molveran {
namespace {

using namespace std::chrono_literals;
using test::PtyProgram;

// A design that does not oscillate (status 4): quick to simulate.
const std::vector<std::string> latching = {"--log", "/dev/null", "n", "9", "1000", "5"};

PtyProgram::Options kittyTerminal(std::chrono::milliseconds delay) {
    PtyProgram::Options o;
    o.rows = 50;
    o.columns = 120;
    o.environment = {"TERM=xterm-kitty"};
    o.arguments = latching;
    o.pixelWidth = 120 * 8;
    o.pixelHeight = 50 * 16;
    o.answers = PtyProgram::Options::Answers{
        "\x1b[?62;c", "\x1b_Gi=31;OK\x1b\\", "\x1b[6;16;8t", delay, "", ""};
    return o;
}

struct Ending {
    const char* name;
    int signal;
    const char* typed; // the key that sends it through the terminal; empty: sent from outside
};

std::ostream& operator<<(std::ostream& os, const Ending& e) {
    return os << e.name;
}

class CheckerEndedWhileAsking : public ::testing::TestWithParam<Ending> {};

TEST_P(CheckerEndedWhileAsking, EndsByTheSignalWithTheSettingsBack) {
    const Ending& e = GetParam();
    // Answers that come long after the wait: the checker is still listening for them.
    PtyProgram p(MOLVERAN_CHECK_PROGRAM, kittyTerminal(5s));
    ASSERT_TRUE(p.waitFor([&] { return p.deviceAttributeQueries() > 0; }, 20s)) << p.output();
    p.pump(50ms);
    if (*e.typed != '\0') {
        p.type(e.typed);
    } else {
        p.signal(e.signal);
    }
    EXPECT_EQ(p.waitForExit(), 128 + e.signal);
    EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()))
        << "the terminal is left without echo or line editing";
}

INSTANTIATE_TEST_SUITE_P(Endings, CheckerEndedWhileAsking,
                         ::testing::Values(Ending{"CtrlC", SIGINT, "\x03"},
                                           Ending{"CtrlBackslash", SIGQUIT, "\x1c"},
                                           Ending{"SIGTERM", SIGTERM, ""},
                                           Ending{"SIGHUP", SIGHUP, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// What is typed while the simulation runs is the shell's next command: it is neither read nor
// thrown away. The checker then does not ask (the answers would come behind it); the picture is
// shown as the environment says.
TEST(CheckerTypeAhead, StaysForTheShell) {
    struct Case {
        const char* name;
        std::chrono::milliseconds delay; // of the answers
    };
    for (const Case& c : {Case{"AnswersAtOnce", 0ms}, Case{"AnswersLate", 800ms}}) {
        SCOPED_TRACE(c.name);
        PtyProgram p(MOLVERAN_CHECK_PROGRAM, kittyTerminal(c.delay));
        p.type("ls\r");
        std::optional<int> status;
        const auto until = std::chrono::steady_clock::now() + 20s;
        while (!status && std::chrono::steady_clock::now() < until) {
            status = p.waitForExit(100ms);
        }
        EXPECT_EQ(status, 4);
        EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()));
        EXPECT_EQ(p.unreadInput(), "ls\n");
        EXPECT_NE(p.output().find("\x1b_Ga=T"), std::string::npos) << "the picture all the same";
    }
}

} // namespace
} // namespace molveran
