// molveran-netlist as a user runs it: the four answers on the command line, the netlist on
// standard output, the form's refusals on standard error with status 2.

#include "netlist/AnswerNames.h"
#include "netlist/AnswersNetlist.h"
#include "netlist/ProgramRun.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace molveran {
namespace {

using test::ProgramResult;

// The scratch directory is a local object, so it exists until the program has ended and its result
// has been collected.
ProgramResult netlistProgram(const std::vector<std::string>& args) {
    test::ScratchDirectory scratch;
    return test::runProgram(MOLVERAN_NETLIST_PROGRAM, args, scratch.path());
}

// The title is matched at the very start of the output, while the other searches begin with a line
// break so that they match only at the start of a line.
TEST(NetlistProgram, PrintsTheNetlistOfTheAnswers) {
    ProgramResult run = netlistProgram({"n", "12", "20", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("* Astable multivibrator: NPN design, supply 12 V, 20 Hz\n", 0), 0u)
        << run.out;
    EXPECT_NE(run.out.find("\n* Answers typed into the form: \"n\" \"12\" \"20\" \"1\"\n"),
              std::string::npos);
    EXPECT_NE(run.out.find("\n.model Q2N5089 NPN("), std::string::npos);
    EXPECT_EQ(run.out.substr(run.out.size() - 5), ".end\n");
}

// molveran-check simulates netlistOfAnswers: the very text that molveran-netlist prints.
TEST(NetlistProgram, PrintsTheNetlistThatTheCheckerSimulates) {
    // The sets cover an NPN design, a PNP design with a negative supply, and Enter alone for type
    // and tolerance. An empty string still counts as one of the four arguments.
    for (const FormAnswers& a :
         {FormAnswers{{"n", "12", "20", "1"}}, FormAnswers{{"p", "-40", "2", "1"}},
          FormAnswers{{"", "9", "1000", ""}}}) {
        ProgramResult run =
            netlistProgram({"--", a.answers[0], a.answers[1], a.answers[2], a.answers[3]});
        AnswersNetlist made = netlistOfAnswers(a, MOLVERAN_TEST_DATA_DIR);
        // Without a written netlist there is nothing to compare, so the message is reported and
        // the test ends.
        ASSERT_EQ(made.outcome, AnswersNetlist::Outcome::Written) << made.message;
        EXPECT_EQ(run.out, made.netlist);
    }
    // The refusal comes back as an outcome and a message, without the program name that the
    // command line puts before it.
    AnswersNetlist refused =
        netlistOfAnswers(FormAnswers{{"n", "50", "20", "1"}}, MOLVERAN_TEST_DATA_DIR);
    EXPECT_EQ(refused.outcome, AnswersNetlist::Outcome::Refused);
    EXPECT_EQ(refused.message.rfind("supply voltage \"50\": ", 0), 0u) << refused.message;
}

// A PNP supply begins with a minus sign and is an answer, not an option; "--" may stand first.
TEST(NetlistProgram, TakesNegativeSuppliesAsAnswers) {
    // Both forms must lead to the same supply line, so the "--" itself is not counted as an
    // answer.
    for (const auto& args : {std::vector<std::string>{"p", "-12", "20", "1"},
                             std::vector<std::string>{"--", "p", "-12", "20", "1"}}) {
        ProgramResult run = netlistProgram(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("\nVCC vcc 0 DC -12\n"), std::string::npos) << run.out;
    }
}

// The arguments are the full command line and may be fewer than four; err is the first line of
// standard error with its line break.
struct RefusalCase {
    std::vector<std::string> args;
    const char* err;
};

class NetlistProgramRefuses : public testing::TestWithParam<RefusalCase> {};

// The case in test names and reports: its answers.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << test::answersName(c.args);
}

TEST_P(NetlistProgramRefuses, WithStatusTwoAndNoNetlist) {
    ProgramResult run = netlistProgram(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Only the first line is compared, so further lines may follow it. If there is no line break,
    // npos + 1 wraps to 0 and the text is empty, which matches none of the cases.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), GetParam().err);
}

// The doubled backslash in an expected text stands for one printed backslash: the single byte 1B
// must appear as the four characters \x1B. An argument that starts with "--" and is not known is
// reported as an option, not as a wrong number of answers. The empty argument list gets the test
// name "none".
INSTANTIATE_TEST_SUITE_P(
    Answers, NetlistProgramRefuses,
    testing::Values(
        RefusalCase{{"n", "-12", "20", "1"},
                    "molveran-netlist: supply voltage \"-12\": NPN design requires +Vcc supply.\n"},
        RefusalCase{{"n", "12", "0", "1"},
                    "molveran-netlist: frequency \"0\": Frequeny must be greater then zero.\n"},
        RefusalCase{{"q", "12", "20", "1"},
                    "molveran-netlist: type \"q\": Q ends the program on the form\n"},
        RefusalCase{{"n", "12", "20", "s"},
                    "molveran-netlist: tolerance \"s\": S starts the design over on the form\n"},
        // Bytes a terminal would obey are shown escaped, never sent to it.
        RefusalCase{{"\x1b]0;title\x07", "9", "1000", "5"},
                    "molveran-netlist: type \"\\x1B]0;title\\x07\": holds a character that "
                    "cannot be typed on the form\n"},
        RefusalCase{{"--\x1b[2J"},
                    "molveran-netlist: unknown option --\\x1B[2J (molveran-netlist --help shows "
                    "the usage)\n"},
        RefusalCase{{"n", "12", "20"}, "molveran-netlist: four answers are needed, 3 given\n"},
        RefusalCase{{}, "molveran-netlist: four answers are needed, 0 given\n"}),
    [](const auto& info) { return test::answersName(info.param.args); });

// Help is a success: status 0 and text on standard output, where a refusal uses status 2 and
// standard error.
TEST(NetlistProgram, HelpNamesTheAnswers) {
    ProgramResult run = netlistProgram({"--help"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("usage: molveran-netlist TYPE SUPPLY FREQUENCY TOLERANCE"),
              std::string::npos);
}

} // namespace
} // namespace molveran
