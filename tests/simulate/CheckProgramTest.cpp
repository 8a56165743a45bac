// molveran-check as a user runs it: four answers in, the verdict, the figures and the exit
// status out; refusals as the form gives them.

#include "netlist/ProgramRun.h"
#include "platform/image/PngImage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace molveran {
namespace {

using test::ProgramResult;

// Runs the molveran-check executable as a child process and judges it by its exit status, its two
// output streams and the files it leaves. check() adds the log option and returns a ProgramResult;
// the locale test goes round it, because it has to start the program through env. Two suites feed
// table rows through one test body, the other tests spell out a single scenario. Text reports are
// matched by substrings, with a leading newline pinning a match to the start of a line, and
// figures in the JSON report are read by jsonNumber(). Each test makes its own scratch directory,
// and the runs inside a test share it and its log path.
ProgramResult check(std::vector<std::string> args, const test::ScratchDirectory& scratch) {
    // In front, not at the back: some rows contain "--", and after it the log option would be
    // counted among the answers.
    args.insert(args.begin(), {"--log", (scratch.path() / "ngspice.log").string()});
    return test::runProgram(MOLVERAN_CHECK_PROGRAM, args, scratch.path());
}

// The number after "key": in the JSON text, the first one after `after`.
double jsonNumber(const std::string& json, const std::string& after, const std::string& key) {
    // If `after` is missing, the inner find gives npos, and a search from npos finds nothing, so a
    // missing section ends in the failure below rather than in a number from another section.
    const std::size_t at = json.find("\"" + key + "\": ", json.find(after));
    if (at == std::string::npos) {
        // ADD_FAILURE marks the test as failed but does not leave it, so a value still has to be
        // returned.
        ADD_FAILURE() << "no " << key << " in " << json;
        return 0;
    }
    // The 4 covers the two quotes, the colon and the blank: for frequency_Hz, 12 characters, the
    // number starts 16 past `at`. strtod stops at the comma or brace after it.
    return std::strtod(json.c_str() + at + key.size() + 4, nullptr);
}

// One design and what both reports must say of it; the text run and the JSON run share the
// expected status.
struct VerdictCase {
    std::vector<std::string> answers;
    int status;
    const char* verdict; // as the report starts it
    double hertz;        // simulated at Out #1; 0 when it does not oscillate
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VerdictCase; without it a failing row would be shown as raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* out) {
    for (const std::string& a : c.answers) {
        *out << a << " ";
    }
}

class CheckVerdicts : public testing::TestWithParam<VerdictCase> {};

TEST_P(CheckVerdicts, InWordsAndInTheExitStatus) {
    const VerdictCase& c = GetParam();
    test::ScratchDirectory scratch;
    ProgramResult run = check(c.answers, scratch);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    // The expected verdict is a prefix: the rest of the line may change without breaking the row.
    EXPECT_NE(run.out.find(std::string("\nVerdict: ") + c.verdict), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nWhy: "), std::string::npos) << run.out;
    // ngspice's own output went to the log.
    EXPECT_NE(test::fileText(scratch.path() / "ngspice.log").find("stdout"), std::string::npos);

    // The same answers again as JSON: the format of the report must not alter the exit status.
    std::vector<std::string> json = {"--json"};
    json.insert(json.end(), c.answers.begin(), c.answers.end());
    ProgramResult figures = check(json, scratch);
    EXPECT_EQ(figures.status, c.status);
    if (c.hertz > 0) {
        // The tolerance is absolute, 0.1 Hz: about 0.5 % of 20.48 Hz, but about 5 % of 2.009 Hz.
        EXPECT_NEAR(jsonNumber(figures.out, "\"out1\"", "frequency_Hz"), c.hertz, 0.1)
            << figures.out;
        EXPECT_NEAR(jsonNumber(figures.out, "\"out1\"", "duty_percent"), 50, 1) << figures.out;
    } else {
        // Compared as text, because jsonNumber() would turn null into 0. The match also requires
        // frequency_Hz to be the first key of out1.
        EXPECT_NE(figures.out.find("\"out1\": {\"frequency_Hz\": null"), std::string::npos)
            << figures.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Designs, CheckVerdicts,
    testing::Values(VerdictCase{{"n", "9", "20", "1"}, 0, "holds: 20.48 Hz", 20.48},
                    VerdictCase{{"n", "12", "20", "1"}, 3, "runs fast by 11.0 %", 22.2},
                    VerdictCase{{"n", "9", "1000", "5"}, 4, "does not oscillate", 0},
                    // A PNP design, on its negative supply.
                    VerdictCase{{"p", "-40", "2", "1"}, 0, "holds: 2.009 Hz", 2.009}),
    [](const testing::TestParamInfo<VerdictCase>& info) {
        // GoogleTest wants unique names of letters, digits and underscores, so the sign is spelled
        // out: p, -40, 2, 1 becomes p_minus40_2_1. An answer with a decimal point would need the
        // same treatment.
        std::string name;
        for (const std::string& a : info.param.answers) {
            name += (name.empty() ? "" : "_") + (a[0] == '-' ? "minus" + a.substr(1) : a);
        }
        return name;
    });

TEST(CheckProgram, SaysWithinASecondThatTheHeadlineDesignLatches) {
    test::ScratchDirectory scratch;
    const std::string png = (scratch.path() / "plot.png").string();
    // The steady clock does not jump when the system time is set. The span takes in starting the
    // process and writing the plot, not just the simulation.
    const auto start = std::chrono::steady_clock::now();
    ProgramResult run = check({"--no-suggestions", "--png", png, "n", "9", "1000", "5"}, scratch);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_LT(took, std::chrono::seconds(1));
    EXPECT_NE(run.out.find("below about 1.5"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("latches"), std::string::npos) << run.out;
    // The blanks are part of the match, so a change to the width of the label column shows up
    // here.
    EXPECT_NE(run.out.find("\nR2/R1                             0.747\n"), std::string::npos)
        << run.out;
    // The parts list as the program shows it.
    EXPECT_NE(run.out.find("\n  R2      6.8 KΩ\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nPlot: " + png + "\n"), std::string::npos) << run.out;
    // Reading the file back proves that a decodable PNG was written, not merely that its path was
    // printed.
    IndexedImage plot = readPngFile(png);
    EXPECT_EQ(plot.width, 800);
}

// The report is written in the locale's character set: the ohm sign as an ASCII stand-in where
// it is not UTF-8 (the JSON stays UTF-8).
TEST(CheckProgram, TheReportIsAsciiAloneInALocaleThatIsNotUtf8) {
    test::ScratchDirectory scratch;
    // env sets LANG for the child alone and leaves the test process's own locale as it is. The log
    // option is written out here since check() is not used.
    ProgramResult run = test::runProgram("/usr/bin/env",
                                         {"LANG=C", MOLVERAN_CHECK_PROGRAM, "--log",
                                          (scratch.path() / "ngspice.log").string(),
                                          "--no-suggestions", "n", "9", "150", "5"},
                                         scratch.path());
    EXPECT_EQ(run.status, 0) << run.err;
    // KR stands where the UTF-8 report has KΩ.
    EXPECT_NE(run.out.find("\n  R1      9.1 KR\n"), std::string::npos) << run.out;
    EXPECT_TRUE(std::all_of(run.out.begin(), run.out.end(), [](char c) {
        // Where char is signed, a byte such as 0xCE, the first of Ω in UTF-8, is negative and
        // would pass as below 0x80 without the cast.
        return static_cast<unsigned char>(c) < 0x80;
    })) << run.out;
}

// One command line and how its two output streams must begin.
struct PlacementCase {
    // Becomes the GoogleTest name of the row, so letters, digits and underscores only, and no two
    // alike.
    const char* name;
    std::vector<std::string> args; // --log is added in front
    int status;
    const char* out; // how standard output starts (empty: nothing)
    const char* err; // how standard error starts (empty: nothing)
};

void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class OptionPlacement : public testing::TestWithParam<PlacementCase> {};

// Options before, between or after the answers, as with any tool of the kind; a negative
// supply stays an answer, and "--" ends the options.
TEST_P(OptionPlacement, IsTheUsersChoice) {
    const PlacementCase& c = GetParam();
    test::ScratchDirectory scratch;
    ProgramResult run = check(c.args, scratch);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    // rfind from position 0 can match nowhere but at the start, which makes it a test for a
    // prefix.
    EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
    EXPECT_EQ(run.err.rfind(c.err, 0), 0u) << run.err;
    // An empty prefix matches whatever text there is, so silence on standard error needs a check
    // of its own.
    if (*c.err == '\0') {
        EXPECT_EQ(run.err, "");
    }
}

// The rows with status 2 are command lines refused with a message on standard error. In the row
// with --json after "--", the four answers and that word make the 5 of the message.
INSTANTIATE_TEST_SUITE_P(
    CheckProgram, OptionPlacement,
    testing::Values(
        PlacementCase{
            "Before", {"--json", "n", "9", "150", "5"}, 0, "{\n  \"answers\": [\"n\"", ""},
        PlacementCase{"After", {"n", "9", "150", "5", "--json"}, 0, "{\n  \"answers\": [\"n\"", ""},
        PlacementCase{
            "Between", {"n", "9", "--json", "150", "5"}, 0, "{\n  \"answers\": [\"n\"", ""},
        PlacementCase{"WithItsValueAfterAnEqualsSign",
                      {"n", "9", "150", "5", "--time-limit=30", "--json"},
                      0,
                      "{",
                      ""},
        PlacementCase{"ANegativeSupplyIsAnAnswer",
                      {"p", "-40", "2", "1", "--no-picture"},
                      0,
                      "PNP design, -40 V, 2 Hz, 1 % (answers \"p\" \"-40\" \"2\" \"1\")",
                      ""},
        // The class the design was made with, not the number typed: 7 takes the 1 % table.
        PlacementCase{"ATolerancePastTheClassesIsTheOnePercentDesign",
                      {"n", "9", "150", "7", "--no-picture"},
                      0,
                      "NPN design, 9 V, 150 Hz, 1 % (answers \"n\" \"9\" \"150\" \"7\")",
                      ""},
        PlacementCase{"DashDashEndsTheOptions",
                      {"--json", "--", "p", "-40", "2", "1"},
                      0,
                      "{\n  \"answers\": [\"p\", \"-40\"",
                      ""},
        PlacementCase{"AfterDashDashAnOptionIsAnAnswer",
                      {"n", "9", "150", "5", "--", "--json"},
                      2,
                      "",
                      "molveran-check: four answers are needed, 5 given"},
        PlacementCase{"AFlagTakesNoValue",
                      {"n", "9", "150", "5", "--json=yes"},
                      2,
                      "",
                      "molveran-check: --json takes no value"},
        PlacementCase{"AnUnknownOptionAfterTheAnswers",
                      {"n", "9", "150", "5", "--colour"},
                      2,
                      "",
                      "molveran-check: unknown option --colour"}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

// A design that does not hold: the answers nearby that do, each checked, after the reason; the
// same in the JSON report.
TEST(CheckProgram, OffersAnswersThatHoldWhereTheDesignDoesNot) {
    test::ScratchDirectory scratch;
    ProgramResult run = check({"n", "9", "1000", "5"}, scratch);
    EXPECT_EQ(run.status, 4) << run.err;
    const std::size_t why = run.out.find("\nWhy: ");
    const std::size_t tried = run.out.find("\nTry: PNP, -3 V, 1 kHz, ");
    // ASSERT, because `tried` is used as a position below: npos is the largest size_t and would
    // pass the comparison with `why`.
    ASSERT_NE(tried, std::string::npos) << run.out;
    EXPECT_GT(tried, why);
    EXPECT_NE(run.out.find(": holds: ", tried), std::string::npos) << run.out;

    ProgramResult json = check({"--json", "n", "9", "1000", "5"}, scratch);
    EXPECT_NE(json.out.find("\"suggestions\": {\"tried\": "), std::string::npos) << json.out;
    // The design asked about does not oscillate, so a verdict of "holds" in this report has to
    // come from a suggestion.
    EXPECT_NE(json.out.find("\"verdict\": \"holds\", \"summary\": \"holds: "), std::string::npos);
    // A design that holds is offered nothing; --no-suggestions asks for nothing.
    EXPECT_EQ(check({"--json", "n", "9", "150", "5"}, scratch).out.find("\"suggestions\""),
              std::string::npos);
    EXPECT_EQ(check({"--no-suggestions", "n", "9", "1000", "5"}, scratch).out.find("\nTry: "),
              std::string::npos);
}

// --spread: where the frequencies of real builds land, in the text and the JSON report, with a
// histogram for the plot.
TEST(CheckProgram, SpreadsRealPartsOverTheDesign) {
    test::ScratchDirectory scratch;
    const std::string png = (scratch.path() / "spread.png").string();
    ProgramResult run =
        check({"--spread=40", "--seed", "3", "--png", png, "n", "9", "150", "5"}, scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    // The 5 % of the resistors is the fourth answer; the 10 % of the capacitors applies as no
    // --cap-tolerance is given. The text stops at the open bracket, leaving what follows it free.
    EXPECT_NE(run.out.find("\nReal parts: 40 builds (seed 3), resistors within 5 %, capacitors "
                           "within 10 %, the 2N5089's current gain 450 to 1800 ("),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\n  5th to 95th percentile          "), std::string::npos);
    // The spread is reported ahead of the verdict.
    EXPECT_LT(run.out.find("\nReal parts: "), run.out.find("\nVerdict: "));
    IndexedImage plot = readPngFile(png);
    EXPECT_EQ(plot.width, 800);
    EXPECT_EQ(plot.height, 400);

    ProgramResult json =
        check({"--json", "--spread=40", "--seed=3", "--cap-tolerance", "5", "n", "9", "150", "5"},
              scratch);
    // Here --cap-tolerance replaces the 10 % of the run above by 5 %. The seed is joined by an
    // equals sign this time, where the first run gave it as a separate word.
    EXPECT_NE(
        json.out.find("\"spread\": {\"builds\": 40, \"seed\": 3, "
                      "\"resistor_tolerance_percent\": 5, \"capacitor_tolerance_percent\": 5"),
        std::string::npos)
        << json.out;
    // Zero builds are refused with status 2, like other unusable command lines.
    EXPECT_EQ(check({"--spread=0", "n", "9", "150", "5"}, scratch).status, 2);
}

TEST(CheckProgram, RefusesWhatTheFormRefuses) {
    test::ScratchDirectory scratch;
    ProgramResult run = check({"n", "50", "20", "1"}, scratch);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The message names the answer at fault and quotes it as typed; the reason after the colon is
    // left open.
    EXPECT_EQ(run.err.rfind("molveran-check: supply voltage \"50\": ", 0), 0u) << run.err;
}

TEST(CheckProgram, TellsItsExitStatusesInItsHelp) {
    test::ScratchDirectory scratch;
    ProgramResult run = check({"--help"}, scratch);
    EXPECT_EQ(run.status, 0);
    // The entry for 3 has no closing newline because its sentence goes on in the help text.
    for (const char* line : {"\n  0  the design holds\n", "\n  3  it oscillates, but",
                             "\n  4  it does not oscillate\n"}) {
        EXPECT_NE(run.out.find(line), std::string::npos) << line;
    }
    ProgramResult version = check({"--version"}, scratch);
    EXPECT_EQ(version.status, 0);
    // Just the program's name is compared, so a new version number leaves the test alone.
    EXPECT_EQ(version.out.rfind("molveran-check ", 0), 0u);
}

} // namespace
} // namespace molveran
