// Faults, end to end: the real molveran binary, copied into a tree of its own, in a
// pseudo-terminal read through libvterm. Broken table files and no table files at all,
// signals from outside at every kind of wait, a terminal shrunk far below the screen and grown
// back, standard input that is not the terminal. In every case: the right message, the right
// exit status, the terminal exactly as it was (its settings, the main screen with what stood
// on it, the cursor), and not one file written or touched.

#include "ProgramTree.h"
#include "platform/image/ImageScaling.h"
#include "platform/image/PngImage.h"
#include "support/KittyPictures.h"
#include "support/PtyProgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace molveran {
namespace {

using namespace std::chrono_literals;
using test::ProgramTree;
using test::PtyProgram;

const std::string program = MOLVERAN_PROGRAM;
const std::string tables = MOLVERAN_TEST_DATA_DIR;

constexpr std::string_view titleFooter = "Press <ENTER> to continue.";
constexpr std::string_view firstQuestion = "NPN design or PNP design.";
constexpr std::string_view repeatPrompt = "Do you wish to do another Y/N";
constexpr std::string_view hitAnyKey = "Hit any key to return to system";

// The pause before the report's key wait, with room to spare.
constexpr auto reportPause = 800ms;

PtyProgram::Options terminal(int rows = 25, int columns = 80) {
    PtyProgram::Options o;
    o.rows = rows;
    o.columns = columns;
    return o;
}

// A run of the program from its own tree, with the tree's listing taken before it starts.
struct TreeRun {
    ProgramTree& tree;
    std::map<std::string, std::string> before;
    PtyProgram p;

    TreeRun(ProgramTree& t, PtyProgram::Options options, std::string_view redirections = "",
            std::string_view piped = "", std::string_view first = "")
        : tree(t), before((t.startScript(redirections, piped, first), t.listing())),
          p(t.root() / "start", std::move(options)) {}

    bool titleShown() {
        return p.waitFor([&] {
            return p.screenText().find(titleFooter) != std::string::npos &&
                   p.screen().cursorVisible();
        });
    }

    // The title's line, then the four answers of the form.
    bool answerUpTo(std::string_view lastAnswer, const std::vector<std::string>& answers) {
        if (!titleShown()) {
            return false;
        }
        p.type("\r");
        if (!p.waitForText(firstQuestion)) {
            return false;
        }
        for (const std::string& a : answers) {
            p.type(std::string(a) + "\r");
            if (a == lastAnswer) {
                break;
            }
            p.pump(30ms);
        }
        return true;
    }

    // The program is gone and has left the terminal, the main screen and the tree as they
    // were.
    void expectEverythingAsBefore() {
        EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()))
            << "the terminal's settings differ from before";
        EXPECT_FALSE(p.screen().altScreen()) << "still on the alternate screen";
        EXPECT_TRUE(p.screen().cursorVisible()) << "the cursor is still hidden";
        EXPECT_EQ(p.screen().cursorShape(), VTERM_PROP_CURSORSHAPE_BLOCK)
            << "the cursor keeps the program's shape";
        // The main screen: the shell's line and nothing else, the cursor below it.
        EXPECT_EQ(p.screen().text(0, 0, static_cast<int>(ProgramTree::mainScreenLine.size())),
                  ProgramTree::mainScreenLine)
            << p.screenText();
        for (int r = 1; r < p.screen().rows(); ++r) {
            EXPECT_EQ(p.screen().text(r),
                      std::string(static_cast<std::size_t>(p.screen().columns()), ' '))
                << "main screen row " << r << ":\n"
                << p.screenText();
        }
        EXPECT_EQ(p.screen().cursor().row, 1);
        EXPECT_EQ(p.screen().cursor().col, 0);
        EXPECT_EQ(tree.listing(), before) << "a file was written, changed or removed";
    }
};

// ---- The data directory and its table files ------------------------------------------------

struct TableFault {
    const char* name;
    std::function<void(ProgramTree&)> prepare;
    const char* report; // the report's error text; empty when the design goes through
};

std::ostream& operator<<(std::ostream& os, const TableFault& f) {
    return os << f.name;
}

class TableFaults : public ::testing::TestWithParam<TableFault> {};

// A 9 V NPN design at 1000 Hz asks for a collector resistor of 9000 ohms and a base resistor
// of about 7143 ohms from the 5% table.
const std::vector<std::string> fivePercentDesign = {"N", "9", "1000", "5"};

TEST_P(TableFaults, TheReportAKeyAndStatus255OrTheDesign) {
    const TableFault& fault = GetParam();
    ProgramTree tree(program);
    fault.prepare(tree);
    TreeRun run(tree, terminal());
    PtyProgram& p = run.p;
    ASSERT_TRUE(run.answerUpTo("5", fivePercentDesign)) << p.screenText();

    if (*fault.report == '\0') {
        // Not a fault: the table's last value is the nearest it has.
        ASSERT_TRUE(p.waitForText(repeatPrompt)) << p.screenText();
        p.type("n");
        EXPECT_EQ(p.waitForExit(), 0);
        run.expectEverythingAsBefore();
        return;
    }
    std::string report = std::string(fault.report) + " in module MOLVERAN at address ";
    ASSERT_TRUE(p.waitForText(report)) << p.screenText();
    ASSERT_TRUE(p.waitForText(hitAnyKey)) << p.screenText();
    const std::string shown = p.screenText();
    const std::string address = shown.substr(shown.find(report) + report.size(), 9);
    EXPECT_TRUE(std::regex_match(address, std::regex("[0-9A-F]{4}:[0-9A-F]{4}"))) << address;
    // The report follows the notice of the computation that read the table.
    EXPECT_LT(shown.find("COMPUTING VALUES"), shown.find(report)) << shown;
    EXPECT_FALSE(p.waitForExit(reportPause)) << "ended without waiting for a key";
    p.type("x");
    EXPECT_EQ(p.waitForExit(), 255);
    run.expectEverythingAsBefore();
}

INSTANTIATE_TEST_SUITE_P(
    DataDirectory, TableFaults,
    ::testing::Values(
        TableFault{"TableMissing",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       std::filesystem::remove(t.dataDirectory() / "5RESARY.DAT");
                   },
                   "File not found"},
        TableFault{"TableEmpty",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       t.writeTable("5RESARY.DAT", "");
                   },
                   "Input past end of file"},
        TableFault{"TableCutInsideARecord",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       std::string bytes = t.readTable("5RESARY.DAT");
                       t.writeTable("5RESARY.DAT", bytes.substr(0, bytes.size() - 3));
                   },
                   "Bad record length"},
        TableFault{"FirstValueAboveTheTarget",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       t.writeTable("5RESARY.DAT", ProgramTree::tableBytes({1e5, 2e5, 1e7}));
                   },
                   "Bad record number"},
        TableFault{"TableIsADirectory",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       std::filesystem::remove(t.dataDirectory() / "5RESARY.DAT");
                       std::filesystem::create_directory(t.dataDirectory() / "5RESARY.DAT");
                   },
                   "Path/File access error"},
        // Far larger than any table: refused before a record is read (16 GB once kept the
        // program from answering for minutes).
        TableFault{"TableFarTooLarge",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       std::filesystem::resize_file(t.dataDirectory() / "5RESARY.DAT",
                                                    std::uintmax_t{16} << 30);
                   },
                   "File too large"},
        TableFault{
            "TableOfNotANumber",
            [](ProgramTree& t) {
                t.installTables(tables);
                t.writeTable("5RESARY.DAT", ProgramTree::tableBytes({std::nan(""), std::nan("")}));
            },
            "Bad record"},
        TableFault{"TableOfNegativeValues",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       t.writeTable("5RESARY.DAT", ProgramTree::tableBytes({-1e7, -10, 1e7}));
                   },
                   "Bad record"},
        TableFault{"TableOfZeros",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       t.writeTable("5RESARY.DAT", std::string(4096, '\0'));
                   },
                   "Bad record"},
        // Sentinels around the values: the search passes over them, and the design is what
        // the table alone gives (they failed every design with "Bad record").
        TableFault{"ZeroFirstAndInfinityLast",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       const std::string values = t.readTable("5RESARY.DAT");
                       t.writeTable(
                           "5RESARY.DAT",
                           ProgramTree::tableBytes({0}) + values +
                               ProgramTree::tableBytes({std::numeric_limits<double>::infinity()}));
                   },
                   ""},
        TableFault{"NegativeFirst",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       t.writeTable("5RESARY.DAT",
                                    ProgramTree::tableBytes({-1}) + t.readTable("5RESARY.DAT"));
                   },
                   ""},
        // Values that single precision cannot hold: every resistor would be 0 ohms (the design
        // went through with status 0).
        TableFault{
            "ValuesTooSmallForSinglePrecision",
            [](ProgramTree& t) {
                t.installTables(tables);
                t.writeTable("5RESARY.DAT", ProgramTree::tableBytes({1e-300, 2e-300, 3e-300}));
            },
            "Bad record"},
        TableFault{"TableCutAtARecordEndHasNoValueAboveTheTargets",
                   [](ProgramTree& t) {
                       t.installTables(tables);
                       t.writeTable("5RESARY.DAT", ProgramTree::tableBytes({100, 470, 1000}));
                   },
                   ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Neither share/molveran nor the program's own directory holds a table file: before the
// terminal is touched, one line that names both places, and status 1.
TEST(DataDirectoryFault, NoTablesAnywhereIsOneLineNamingBothPlaces) {
    ProgramTree tree(program);
    TreeRun run(tree, terminal());
    PtyProgram& p = run.p;
    EXPECT_EQ(p.waitForExit(), 1);
    const std::string line = "molveran: cannot find the table files 1RESARY.DAT, 5RESARY.DAT and "
                             "10RESARY.DAT; looked in " +
                             tree.dataDirectory().string() + " and " +
                             (tree.root() / "bin").string() + "\r\n";
    EXPECT_EQ(p.output(), std::string(ProgramTree::mainScreenLine) + "\r\n" + line);
    EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()));
    EXPECT_EQ(tree.listing(), run.before) << "a file was written, changed or removed";
}

// ---- Signals from outside ------------------------------------------------------------------

struct SignalCase {
    const char* name;
    int signal;
};

// Where the program is when the signal comes.
struct Moment {
    const char* name;
    int rows;
    // Brings the program there; false when it did not get there.
    std::function<bool(TreeRun&)> reach;
};

std::ostream& operator<<(std::ostream& os, const SignalCase& c) {
    return os << c.name;
}
std::ostream& operator<<(std::ostream& os, const Moment& m) {
    return os << m.name;
}

using SignalParam = std::tuple<SignalCase, Moment>;

class SignalsFromOutside : public ::testing::TestWithParam<SignalParam> {};

TEST_P(SignalsFromOutside, EndTheProgramByTheSignalWithEverythingGivenBack) {
    const auto& [sig, moment] = GetParam();
    ProgramTree tree(program);
    tree.installTables(tables);
    TreeRun run(tree, terminal(moment.rows));
    ASSERT_TRUE(moment.reach(run)) << run.p.screenText();
    run.p.signal(sig.signal);
    EXPECT_EQ(run.p.waitForExit(), 128 + sig.signal);
    run.expectEverythingAsBefore();
}

const Moment halfALineTyped{"HalfALineTyped", 25, [](TreeRun& r) {
                                if (!r.answerUpTo("N", fivePercentDesign)) {
                                    return false;
                                }
                                r.p.type("1");
                                // The answer's first character, in its field at row 11,
                                // column 48.
                                return r.p.waitFor(
                                    [&] { return r.p.screen().text(10, 47, 1) == "1"; });
                            }};

INSTANTIATE_TEST_SUITE_P(
    Waits, SignalsFromOutside,
    ::testing::Combine(
        ::testing::Values(SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGHUP", SIGHUP},
                          SignalCase{"SIGINT", SIGINT}, SignalCase{"SIGPIPE", SIGPIPE}),
        ::testing::Values(
            halfALineTyped,
            Moment{"RepeatPrompt", 30,
                   [](TreeRun& r) {
                       return r.answerUpTo("5", fivePercentDesign) && r.p.waitForText(repeatPrompt);
                   }},
            // The form fits 21 rows, the canvas's picture does not.
            Moment{"CanvasInATerminalTooSmall", 21,
                   [](TreeRun& r) {
                       return r.answerUpTo("5", fivePercentDesign) &&
                              r.p.waitForText("The schematic needs 80 x ");
                   }},
            // Whatever the program is doing then: computing, drawing, sending the picture.
            Moment{"RightAfterTheLastAnswer", 30,
                   [](TreeRun& r) { return r.answerUpTo("5", fivePercentDesign); }})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// Every other signal whose default action ends the process, at a line read.
INSTANTIATE_TEST_SUITE_P(
    EveryEndingSignal, SignalsFromOutside,
    ::testing::Combine(
        ::testing::Values(SignalCase{"SIGQUIT", SIGQUIT}, SignalCase{"SIGUSR1", SIGUSR1},
                          SignalCase{"SIGUSR2", SIGUSR2}, SignalCase{"SIGALRM", SIGALRM},
                          SignalCase{"SIGVTALRM", SIGVTALRM}, SignalCase{"SIGPROF", SIGPROF},
                          SignalCase{"SIGIO", SIGIO}, SignalCase{"SIGPWR", SIGPWR},
                          SignalCase{"SIGSTKFLT", SIGSTKFLT}, SignalCase{"SIGXCPU", SIGXCPU},
                          SignalCase{"SIGXFSZ", SIGXFSZ}),
        ::testing::Values(halfALineTyped)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---- A terminal shrunk to 40 x 10 and grown back -------------------------------------------

// Every cell of the terminal: character, foreground and background.
std::string cellsOf(test::VtermScreen& vt) {
    std::string s;
    for (int r = 0; r < vt.rows(); ++r) {
        for (int c = 0; c < vt.columns(); ++c) {
            auto fg = vt.foreground(r, c);
            auto bg = vt.background(r, c);
            s += vt.text(r, c, 1) + "/" + std::to_string(fg.r) + "," + std::to_string(fg.g) + "," +
                 std::to_string(fg.b) + "/" + std::to_string(bg.r) + "," + std::to_string(bg.g) +
                 "," + std::to_string(bg.b) + " ";
        }
        s += "\n";
    }
    return s;
}

struct ShrinkCase {
    const char* name;
    int rows;
    std::function<bool(TreeRun&)> reach;
    // What the notice says the screen needs while the terminal is small.
    const char* needed;
    // Carries on afterwards and ends the program with status 0.
    std::function<bool(TreeRun&)> finish;
};

std::ostream& operator<<(std::ostream& os, const ShrinkCase& c) {
    return os << c.name;
}

class ShrunkAndBack : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrunkAndBack, TheNoticeWhileSmallThenTheSameScreenAndTheProgramGoesOn) {
    const ShrinkCase& c = GetParam();
    ProgramTree tree(program);
    tree.installTables(tables);
    TreeRun run(tree, terminal(c.rows));
    PtyProgram& p = run.p;
    ASSERT_TRUE(c.reach(run)) << p.screenText();
    p.pump(100ms);
    const std::string shown = cellsOf(p.screen());
    const auto cursor = p.screen().cursor();
    const bool cursorVisible = p.screen().cursorVisible();

    p.resize(10, 40);
    ASSERT_TRUE(p.waitForText(c.needed)) << p.screenText();
    EXPECT_TRUE(p.waitForText("The terminal is too small: 40 x 10.")) << p.screenText();
    EXPECT_FALSE(p.screen().cursorVisible());
    p.resize(c.rows, 80);
    ASSERT_TRUE(p.waitFor([&] { return cellsOf(p.screen()) == shown; })) << p.screenText();
    p.pump(100ms);
    EXPECT_EQ(cellsOf(p.screen()), shown);
    EXPECT_EQ(p.screen().cursor().row, cursor.row);
    EXPECT_EQ(p.screen().cursor().col, cursor.col);
    EXPECT_EQ(p.screen().cursorVisible(), cursorVisible);

    ASSERT_TRUE(c.finish(run)) << p.screenText();
    EXPECT_EQ(p.waitForExit(), 0);
    run.expectEverythingAsBefore();
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ShrunkAndBack,
    ::testing::Values(ShrinkCase{"TitleWithALineTyped", 25,
                                 [](TreeRun& r) {
                                     if (!r.titleShown()) {
                                         return false;
                                     }
                                     r.p.type("typed");
                                     return r.p.waitForText("continue.typed");
                                 },
                                 "This screen needs 80 x 20.",
                                 [](TreeRun& r) {
                                     // The line typed before is still the line being edited.
                                     r.p.type("\x1b[D\x1b[DX\r");
                                     if (!r.p.waitForText(firstQuestion)) {
                                         return false;
                                     }
                                     r.p.type("Q\r");
                                     return true;
                                 }},
                      ShrinkCase{"FormAfterARefusal", 25,
                                 [](TreeRun& r) {
                                     return r.answerUpTo("2", {"N", "2"}) &&
                                            r.p.waitForText("Should not less then 3 volts.");
                                 },
                                 "This screen needs 80 x 11.",
                                 [](TreeRun& r) {
                                     r.p.type("\r");
                                     if (!r.p.waitForText("Supply voltage (in volts)=")) {
                                         return false;
                                     }
                                     r.p.type("q\r");
                                     return true;
                                 }},
                      ShrinkCase{"PartsListOnTheCanvas", 30,
                                 [](TreeRun& r) {
                                     return r.answerUpTo("5", fivePercentDesign) &&
                                            r.p.waitForText(repeatPrompt);
                                 },
                                 "The schematic needs 80 x 22.",
                                 [](TreeRun& r) {
                                     r.p.type("y");
                                     if (!r.p.waitForText(firstQuestion)) {
                                         return false;
                                     }
                                     r.p.type("q\r");
                                     return true;
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Standard input and output that are not the terminal -----------------------------------

struct Redirection {
    const char* name;
    const char* redirections;
    const char* piped; // what a pipe on standard input holds
};

std::ostream& operator<<(std::ostream& os, const Redirection& r) {
    return os << r.name;
}

class NotATerminal : public ::testing::TestWithParam<Redirection> {};

TEST_P(NotATerminal, TheProgramStillTalksToItsTerminalAndReadsNothingElse) {
    ProgramTree tree(program);
    tree.installTables(tables);
    TreeRun run(tree, terminal(), GetParam().redirections, GetParam().piped);
    PtyProgram& p = run.p;
    ASSERT_TRUE(run.titleShown()) << p.screenText();
    // Whatever standard input holds is not typed: the title still waits for its line.
    p.pump(300ms);
    EXPECT_NE(p.screenText().find(titleFooter), std::string::npos) << p.screenText();
    p.type("\r");
    ASSERT_TRUE(p.waitForText(firstQuestion)) << p.screenText();
    p.type("q\r");
    EXPECT_EQ(p.waitForExit(), 0);
    run.expectEverythingAsBefore();
}

INSTANTIATE_TEST_SUITE_P(
    StandardStreams, NotATerminal,
    ::testing::Values(Redirection{"InputFromNowhere", "</dev/null", ""},
                      Redirection{"InputFromAPipeThatHoldsKeys", "", "\\rq\\r"},
                      Redirection{"InputAndOutputElsewhere", "</dev/null >/dev/null 2>&1", ""},
                      // Nothing of the program's own may take their numbers.
                      Redirection{"AllThreeClosed", "<&- >&- 2>&-", ""},
                      Redirection{"StandardErrorClosed", "2>&-", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Too few file descriptors ---------------------------------------------------------------

struct DescriptorLimit {
    const char* name;
    // Descriptors the program may open beyond those it inherits.
    int room;
    const char* message; // the one line on standard error (the terminal here)
};

std::ostream& operator<<(std::ostream& os, const DescriptorLimit& d) {
    return os << d.name;
}

class TooFewDescriptors : public ::testing::TestWithParam<DescriptorLimit> {};

TEST_P(TooFewDescriptors, OneClearLineAndStatus1WithTheTerminalAsItWas) {
#ifdef MOLVERAN_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors beyond the program's limit";
#endif
    const DescriptorLimit& d = GetParam();
    ProgramTree tree(program);
    tree.installTables(tables);
    // The limit is counted from the lowest free descriptor (a test runner may pass on more
    // than standard input, output and error): the one ls takes to list its own descriptors.
    const std::string lowestFree =
        R"($(ls -l /proc/self/fd | sed -n 's|.* \([0-9]*\) -> /proc/[0-9]*/fd$|\1|p'))";
    TreeRun run(tree, terminal(), "", "",
                "ulimit -n $(( " + lowestFree + " + " + std::to_string(d.room) + " ))");
    PtyProgram& p = run.p;
    EXPECT_EQ(p.waitForExit(), 1);
    EXPECT_NE(p.screenText().find(d.message), std::string::npos) << p.screenText();
    EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()));
    EXPECT_FALSE(p.screen().altScreen());
    EXPECT_EQ(tree.listing(), run.before);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TooFewDescriptors,
    ::testing::Values(DescriptorLimit{"NoRoomForTheSignalPipe", 1,
                                      "molveran: cannot start: cannot create a pipe: Too many "
                                      "open files"},
                      DescriptorLimit{"NoRoomForTheTerminal", 2,
                                      "molveran: cannot open the terminal: Too many open files"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The program fails while a design is being checked --------------------------------------

// A fault that is not one of the program's own ends (here its wait for a key fails) while the
// check of the design shown still runs: the terminal is given back and the status is 255. The
// check is let go of before the terminal goes, never after: the C library is told to fill what
// is freed and to keep no freed memory aside for reuse, so that a call into the host given up
// would end the program by SIGSEGV. (The line that says why cannot be seen here: under a limit
// of two descriptors, standard error cannot be given back its number either.)
TEST(FailureWhileChecking, TheTerminalIsGivenBackAndTheStatusIs255) {
#ifdef MOLVERAN_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors beyond the program's limit";
#endif
    ProgramTree tree(program);
    tree.installTables(tables);
    // A simulator that never answers: the check stays under way (for its bound, seconds).
    tree.installSimulator(tables, "#!/bin/sh\nexec sleep 20\n");
    PtyProgram::Options o = terminal(30);
    o.environment.push_back("GLIBC_TUNABLES=glibc.malloc.perturb=165:glibc.malloc.tcache_count=0");
    TreeRun run(tree, o);
    PtyProgram& p = run.p;
    ASSERT_TRUE(run.answerUpTo("5", fivePercentDesign) && p.waitForText(repeatPrompt))
        << p.screenText();
    ASSERT_TRUE(p.waitFor([&] {
        return p.output().find("NPN 9 V 1000 Hz 5 %: checking") != std::string::npos;
    })) << "the check is under way";
    // Its descriptor limit lowered under it: the next wait, which watches the check beside the
    // terminal and the signals, fails (poll takes no more descriptors than the limit).
    rlimit limit{};
    ASSERT_EQ(prlimit(p.pid(), RLIMIT_NOFILE, nullptr, &limit), 0);
    limit.rlim_cur = 2;
    ASSERT_EQ(prlimit(p.pid(), RLIMIT_NOFILE, &limit, nullptr), 0);
    p.type("x"); // ignored at the prompt: the program waits again
    EXPECT_EQ(p.waitForExit(), 255);
    EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()));
    EXPECT_FALSE(p.screen().altScreen());
    EXPECT_TRUE(p.screen().cursorVisible());
}

// ---- The terminal goes away while the program asks it what it can do ----------------------

TEST(HangUp, WhileTheTerminalIsAskedAtStartTheProgramEndsBySighup) {
    ProgramTree tree(program);
    tree.installTables(tables);
    PtyProgram::Options o = terminal();
    // Answers that would come long after the hang-up.
    o.answers = PtyProgram::Options::Answers{};
    o.answers->delay = std::chrono::milliseconds(250);
    TreeRun run(tree, o);
    PtyProgram& p = run.p;
    ASSERT_TRUE(p.waitFor([&] { return p.deviceAttributeQueries() > 0; })) << p.output();
    p.hangUp();
    // A terminal that hung up keeps no settings to give back; what counts is the end.
    EXPECT_EQ(p.waitForExit(), 128 + SIGHUP);
    EXPECT_EQ(tree.listing(), run.before);
}

// ---- Scripted answers ----------------------------------------------------------------------

PtyProgram::Options::Answers answers(std::string da1, std::string cell = "",
                                     std::string geometry = "") {
    PtyProgram::Options::Answers a;
    a.deviceAttributes = std::move(da1);
    a.cellSize = std::move(cell);
    a.sixelGeometry = std::move(geometry);
    return a;
}

const std::string sixelDa1 = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
const std::string plainDa1 = "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c";

// ---- A terminal that stops reading -----------------------------------------------------------

// Where the program is when the terminal stops reading, and the two sizes it is then resized
// between, each resize making the program draw its screen again until its writes block.
struct Cells {
    int rows, columns;
};

struct StoppedAt {
    const char* name;
    std::function<PtyProgram::Options()> terminal;
    std::function<bool(TreeRun&)> reach;
    Cells sizes[2];
};

std::ostream& operator<<(std::ostream& os, const StoppedAt& s) {
    return os << s.name;
}

class StoppedReading : public ::testing::TestWithParam<std::tuple<StoppedAt, SignalCase>> {};

TEST_P(StoppedReading, OneSignalStillEndsTheProgramPromptlyWithTheSettingsBack) {
    const auto& [at, sig] = GetParam();
    ProgramTree tree(program);
    tree.installTables(tables);
    TreeRun run(tree, at.terminal());
    PtyProgram& p = run.p;
    ASSERT_TRUE(at.reach(run)) << p.screenText();
    p.pump(200ms);
    // Nothing is read from here on.
    for (int i = 0; i < 200; ++i) {
        const Cells& size = at.sizes[i % 2];
        p.resize(size.rows, size.columns);
        std::this_thread::sleep_for(2ms);
    }
    std::this_thread::sleep_for(300ms);
    // The terminal takes a little and stops again: the write that was blocked goes on, and is
    // blocked again having written part of what it was given.
    p.readSome(4096);
    std::this_thread::sleep_for(100ms);
    p.signal(sig.signal);
    // The settings come back at once, whatever became of the bytes for the screen.
    std::this_thread::sleep_for(600ms);
    EXPECT_TRUE(test::sameSettings(p.settingsNow(), p.settingsBefore()));
    EXPECT_EQ(p.waitForExit(2s), 128 + sig.signal);
    EXPECT_EQ(tree.listing(), run.before);
}

INSTANTIATE_TEST_SUITE_P(
    Writes, StoppedReading,
    ::testing::Combine(::testing::Values(
                           // The text screen: a write that blocks before it has written anything.
                           StoppedAt{"TitleScreen",
                                     [] { return terminal(); },
                                     [](TreeRun& r) { return r.titleShown(); },
                                     {{30, 100}, {25, 80}}},
                           // xterm's default window: every resize sends the schematic's sixel of
                           // some 34 KB again, and the write that blocks has written part of it (a
                           // signal then cuts it short, with the bytes written and no EINTR).
                           StoppedAt{"SixelAtEightyByTwentyFour",
                                     [] {
                                         PtyProgram::Options o = terminal(24, 80);
                                         o.environment = {"TERM=xterm"};
                                         o.answers = answers(sixelDa1, "\x1b[6;13;6t");
                                         o.answers->version = "\x1bP>|XTerm(379)\x1b\\";
                                         return o;
                                     },
                                     [](TreeRun& r) {
                                         return r.answerUpTo("5", fivePercentDesign) &&
                                                r.p.waitFor([&] {
                                                    return r.p.output().find("\x1bP") !=
                                                           std::string::npos;
                                                });
                                     },
                                     {{24, 80}, {24, 81}}}),
                       ::testing::Values(SignalCase{"SIGTERM", SIGTERM},
                                         SignalCase{"SIGHUP", SIGHUP},
                                         SignalCase{"SIGINT", SIGINT})),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

// ---- Terminals that answer nonsense -----------------------------------------------------------

struct HostileTerminal {
    const char* name;
    std::vector<std::string> environment;
    PtyProgram::Options::Answers answers;
    int pixelWidth = 0; // of the whole window, as TIOCGWINSZ says
    int pixelHeight = 0;
    // The canvas comes as the cell picture (its text can be read back); otherwise as an image.
    bool cells = true;
};

std::ostream& operator<<(std::ostream& os, const HostileTerminal& t) {
    return os << t.name;
}

// The program's peak memory so far, in KiB.
long peakKib(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmHWM:")) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

class HostileTerminals : public ::testing::TestWithParam<HostileTerminal> {};

TEST_P(HostileTerminals, TheDesignIsShownWithinBoundsAndEverythingIsGivenBack) {
    const HostileTerminal& t = GetParam();
    ProgramTree tree(program);
    tree.installTables(tables);
    PtyProgram::Options o = terminal(31);
    o.environment = t.environment;
    o.answers = t.answers;
    o.pixelWidth = t.pixelWidth;
    o.pixelHeight = t.pixelHeight;
    TreeRun run(tree, o);
    PtyProgram& p = run.p;
    ASSERT_TRUE(run.answerUpTo("5", fivePercentDesign)) << p.screenText();
    if (t.cells) {
        ASSERT_TRUE(p.waitForText(repeatPrompt)) << p.screenText();
        EXPECT_NE(p.screenText().find("2N5089"), std::string::npos) << p.screenText();
    } else {
        // An image: its text cannot be read back, but the program must be waiting, whole.
        p.pump(1500ms);
        EXPECT_FALSE(p.waitForExit(10ms)) << p.screenText();
    }
    // A picture within its bound costs a few MB; the unbounded one cost gigabytes.
    EXPECT_LT(peakKib(p.pid()), 200 * 1024);
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    run.expectEverythingAsBefore();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostileTerminals,
    ::testing::Values(
        HostileTerminal{
            "CellOf1000x1000", {"TERM=xterm"}, answers(sixelDa1, "\x1b[6;1000;1000t"), 0, 0, true},
        HostileTerminal{"CellOf1x1", {"TERM=xterm"}, answers(sixelDa1, "\x1b[6;1;1t"), 0, 0, true},
        HostileTerminal{"SixelGeometry100000",
                        {"TERM=xterm"},
                        answers(sixelDa1, "\x1b[6;16;8t", "\x1b[?2;0;100000;100000S"),
                        0,
                        0,
                        false},
        HostileTerminal{"SixelGeometry7x5",
                        {"TERM=xterm"},
                        answers(sixelDa1, "\x1b[6;16;8t", "\x1b[?2;0;7;5S"),
                        0,
                        0,
                        false},
        // No answer to anything: the environment decides, with the window's pixels.
        HostileTerminal{
            "KittyWith65535PixelsSquare", {"TERM=xterm-kitty"}, answers(""), 65535, 65535, true},
        HostileTerminal{"Iterm2With16000x12000Pixels",
                        {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
                        answers(""),
                        16000,
                        12000,
                        true},
        HostileTerminal{"PixelsFewerThanCells", {"TERM=xterm"}, answers(sixelDa1), 40, 20, true},
        HostileTerminal{"Iterm2VariablesInATerminalWithoutImages",
                        {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app", "LC_TERMINAL=iTerm2"},
                        answers(plainDa1, "\x1b[6;16;8t"),
                        640,
                        496,
                        true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Floods of input -----------------------------------------------------------------------

struct Flood {
    const char* name;
    std::string bytes; // typed at the title screen, then Ctrl+C
    int mostBells;     // heard for the flood
};

std::ostream& operator<<(std::ostream& os, const Flood& f) {
    return os << f.name;
}

std::string repeated(std::string_view unit, std::size_t bytes) {
    std::string s;
    s.reserve(bytes + unit.size());
    while (s.size() < bytes) {
        s += unit;
    }
    return s;
}

class InputFloods : public ::testing::TestWithParam<Flood> {};

TEST_P(InputFloods, BoundedMemoryFewBellsAndCtrlCStillActs) {
    ProgramTree tree(program);
    tree.installTables(tables);
    TreeRun run(tree, terminal());
    PtyProgram& p = run.p;
    ASSERT_TRUE(run.titleShown()) << p.screenText();
    const int bellsBefore = p.screen().bells();
    p.type(GetParam().bytes);
    p.type("\x03");
    ASSERT_TRUE(p.waitForText("*Break*", 10s)) << p.screenText();
    ASSERT_TRUE(p.waitForText(hitAnyKey)) << p.screenText();
    // The line holds 255 characters; every further one is refused with the bell, but bells
    // closer together than a bell's length are one sound, and so one write: a handful for the
    // whole flood (once a bell for each of millions of characters). Ctrl+C comes after the keys
    // typed before it that the full queue kept.
    EXPECT_LE(p.screen().bells() - bellsBefore, GetParam().mostBells);
    EXPECT_GE(p.screen().bells() - bellsBefore, 1);
    EXPECT_LT(peakKib(p.pid()), 100 * 1024);
    p.pump(reportPause);
    p.type("x");
    EXPECT_EQ(p.waitForExit(), 0);
    run.expectEverythingAsBefore();
}

INSTANTIATE_TEST_SUITE_P(
    Typing, InputFloods,
    ::testing::Values(Flood{"TwoMegabytesPasted",
                            "\x1b[200~" + repeated("x", 2 << 20) + "\x1b[201~", 1000},
                      Flood{"TwoMegabytesTyped", repeated("y", 2 << 20), 1000},
                      // One bell for the burst (one for each read, 16, before).
                      Flood{"AMegabyteOfEmojiPasted",
                            "\x1b[200~" + repeated("\xf0\x9f\x98\x80", 1 << 20) + "\x1b[201~", 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Keys typed at once ---------------------------------------------------------------------

// Keys that arrive in one read: they are the program's in typing order, each refusal rings,
// and what the terminal sends for Alt with a letter is the PC's extended key, as in the window.
struct AtOnce {
    const char* name;
    std::function<bool(TreeRun&)> reach;
    std::string typed;
    // Checks what followed; `bells` is the count of bells heard before the keys were typed.
    std::function<void(TreeRun&, int bells)> check;
};

std::ostream& operator<<(std::ostream& os, const AtOnce& c) {
    return os << c.name;
}

class KeysAtOnce : public ::testing::TestWithParam<AtOnce> {};

TEST_P(KeysAtOnce, AreTakenAsTyped) {
    const AtOnce& c = GetParam();
    ProgramTree tree(program);
    tree.installTables(tables);
    TreeRun run(tree, terminal());
    ASSERT_TRUE(c.reach(run)) << run.p.screenText();
    run.p.pump(100ms);
    const int bells = run.p.screen().bells();
    run.p.type(c.typed);
    c.check(run, bells);
    run.expectEverythingAsBefore();
}

bool atTheFirstQuestion(TreeRun& r) {
    if (!r.titleShown()) {
        return false;
    }
    r.p.type("\r");
    return r.p.waitForText(firstQuestion);
}

bool atTheSupplyPrompt(TreeRun& r) {
    if (!atTheFirstQuestion(r)) {
        return false;
    }
    r.p.type("N\r");
    return r.p.waitForText("Supply voltage (in volts)=");
}

// Ends the program from the first question, where it stands there.
void quitAtTheFirstQuestion(TreeRun& r) {
    ASSERT_TRUE(r.p.waitForText(firstQuestion)) << r.p.screenText();
    r.p.type("q\r");
    EXPECT_EQ(r.p.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    OneRead, KeysAtOnce,
    ::testing::Values(
        // Break in its place: the number before it is read first, and its report ends the
        // program (Break jumped ahead and gave the Break report and status 0).
        AtOnce{"OverflowEnterAndCtrlC", atTheSupplyPrompt, "1E999\r\x03",
               [](TreeRun& r, int) {
                   ASSERT_TRUE(r.p.waitForText("Overflow in module MOLVERAN")) << r.p.screenText();
                   EXPECT_FALSE(r.p.shows("*Break*")) << r.p.screenText();
                   ASSERT_TRUE(r.p.waitForText(hitAnyKey));
                   r.p.pump(reportPause);
                   r.p.type("x");
                   EXPECT_EQ(r.p.waitForExit(), 255);
               }},
        // Alt+Q is an extended key, which the line does not take: the empty answer is NPN
        // (ESC q was read as q, and the program ended).
        AtOnce{"AltQAndEnter", atTheFirstQuestion, "\x1bq\r",
               [](TreeRun& r, int) {
                   ASSERT_TRUE(r.p.waitForText("Supply voltage (in volts)=")) << r.p.screenText();
                   EXPECT_FALSE(r.p.waitForExit(100ms));
                   r.p.type("q\r");
                   EXPECT_EQ(r.p.waitForExit(), 0);
               }},
        // Three refused Up keys: the first bell at once, the others one bell's length after it
        // (they rang once).
        AtOnce{"ThreeUpKeys", atTheFirstQuestion, "\x1b[A\x1b[A\x1b[A",
               [](TreeRun& r, int bells) {
                   r.p.pump(1000ms);
                   EXPECT_EQ(r.p.screen().bells() - bells, 2);
                   r.p.type("q\r");
                   EXPECT_EQ(r.p.waitForExit(), 0);
               }},
        // A refusal typed ahead of Q rings before the program ends (it never rang), and the
        // bell that waits for it rings too.
        AtOnce{"UpThenQ", atTheFirstQuestion, "\x1b[Aq\r",
               [](TreeRun& r, int bells) {
                   EXPECT_EQ(r.p.waitForExit(), 0);
                   EXPECT_EQ(r.p.screen().bells() - bells, 1);
               }},
        AtOnce{"TwoUpsThenQ", atTheFirstQuestion, "\x1b[A\x1b[Aq\r",
               [](TreeRun& r, int bells) {
                   EXPECT_EQ(r.p.waitForExit(), 0);
                   EXPECT_EQ(r.p.screen().bells() - bells, 2);
               }},
        // Three Ctrl+Z stop the program once (it stopped again after each "fg").
        AtOnce{"ThreeCtrlZ", atTheFirstQuestion, "\x1a\x1a\x1a",
               [](TreeRun& r, int) {
                   ASSERT_TRUE(r.p.waitFor([&] { return r.p.stopped(); }));
                   r.p.resume();
                   ASSERT_TRUE(r.p.waitFor([&] { return !r.p.stopped(); }));
                   r.p.pump(500ms);
                   EXPECT_FALSE(r.p.stopped()) << "stopped again";
                   quitAtTheFirstQuestion(r);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

// Designs typed at once, Y after each: every one is computed and drawn in the screen model, but
// only the last, at which the program waits, is simulated. A check begun for each would be a
// process started and killed unseen for every design typed over.
TEST(DesignsTypedAtOnce, StartOneSimulationTheOneTheProgramWaitsAt) {
    ProgramTree tree(program);
    tree.installTables(tables);
    test::TempDirectory logs("molveran-starts");
    const std::string log = (logs.path() / "started").string();
    tree.installSimulator(tables, "#!/bin/sh\necho started >> '" + log + "'\nexec sleep 20\n");
    TreeRun run(tree, terminal(30));
    PtyProgram& p = run.p;
    ASSERT_TRUE(atTheFirstQuestion(run)) << p.screenText();
    std::string designs;
    for (int i = 0; i < 20; ++i) {
        designs += i < 19 ? "N\r9\r150\r5\ry" : "P\r-12\r4700\r10\r";
    }
    p.type(designs);
    ASSERT_TRUE(p.waitFor([&] {
        return p.output().find("PNP -12 V 4700 Hz 10 %: checking") != std::string::npos;
    })) << p.screenText();
    p.pump(300ms);
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "started\n");
    EXPECT_EQ(p.output().find("NPN 9 V 150 Hz 5 %"), std::string::npos)
        << "no title for a design typed over";
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    run.expectEverythingAsBefore();
}

// ---- A slow link ------------------------------------------------------------------------------

// The answers to the queries at start come slowly: each answer's ESC alone, the rest later than
// a key's Esc may wait; and the answers themselves later than the canvas waits for them. While
// they are awaited, an ESC waits for the rest of an answer: nothing of them is ever typed, at
// the title or at the form.
struct SlowLinkCase {
    const char* name;
    std::chrono::milliseconds delay;       // of the answers after the queries
    std::chrono::milliseconds afterEscape; // between the first answer's ESC and its rest
    bool atTheSupplyPrompt;                // the answers come while the supply is typed
};

std::ostream& operator<<(std::ostream& os, const SlowLinkCase& c) {
    return os << c.name;
}

class SlowLink : public ::testing::TestWithParam<SlowLinkCase> {};

TEST_P(SlowLink, AnswersWithGapsAreStillAnswersAndNeverTyped) {
    const SlowLinkCase& c = GetParam();
    ProgramTree tree(program);
    tree.installTables(tables);
    PtyProgram::Options o = terminal(31);
    o.environment = {"TERM=xterm"};
    o.answers = answers(sixelDa1, "\x1b[6;16;8t");
    o.answers->delay = c.delay;
    o.answers->gapAfterEscape = c.afterEscape; // longer than a key's Esc may wait
    TreeRun run(tree, o);
    PtyProgram& p = run.p;
    // What stands after the supply's prompt, in whichever row the terminal shows it.
    auto supplyTyped = [&] {
        constexpr std::string_view prompt = "Supply voltage (in volts)=";
        for (int r = 0; r < p.screen().rows(); ++r) {
            const std::string row = p.screen().text(r);
            if (const std::size_t at = row.find(prompt); at != std::string::npos) {
                return row.substr(at + prompt.size(), 10);
            }
        }
        return std::string();
    };
    ASSERT_TRUE(run.titleShown()) << p.screenText();
    if (c.atTheSupplyPrompt) {
        p.type("\r");
        ASSERT_TRUE(p.waitForText(firstQuestion)) << p.screenText();
        p.type("N\r");
        ASSERT_TRUE(p.waitForText("Supply voltage (in volts)=")) << p.screenText();
        p.type("12");
        ASSERT_TRUE(p.waitFor([&] { return supplyTyped().starts_with("  12"); })) << p.screenText();
    }
    p.pump(c.delay + c.afterEscape + 300ms);
    // Nothing of the answers was typed: the line after the footer is empty, or the supply
    // holds what was typed and nothing more.
    EXPECT_EQ(p.screenText().find("[?63"), std::string::npos) << p.screenText();
    if (c.atTheSupplyPrompt) {
        EXPECT_EQ(supplyTyped(), "  12      ") << p.screenText();
        p.type("\r");
    } else {
        EXPECT_EQ(p.screen().text(24, 54, 26), std::string(26, ' ')) << p.screenText();
        p.type("\r");
        ASSERT_TRUE(p.waitForText(firstQuestion)) << p.screenText();
        p.type("N\r");
        p.pump(30ms);
        p.type("9\r");
    }
    p.pump(30ms);
    for (const char* a : {"1000", "5"}) {
        p.type(std::string(a) + "\r");
        p.pump(30ms);
    }
    // The terminal showed sixel in its answer: the schematic is an image, not the cell picture.
    ASSERT_TRUE(p.waitFor([&] { return p.output().find("\x1bP") != std::string::npos; }))
        << p.screenText();
    p.pump(500ms);
    EXPECT_EQ(p.screenText().find("2N5089"), std::string::npos) << p.screenText();
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    run.expectEverythingAsBefore();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SlowLink,
    ::testing::Values(SlowLinkCase{"WithinTheWait", 0ms, 80ms, false},
                      SlowLinkCase{"AfterTheWaitAtTheTitle", 400ms, 80ms, false},
                      SlowLinkCase{"AfterTheWaitAtTheSupplyPrompt", 900ms, 150ms, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A font changed while the program runs -----------------------------------------------------

// kitty's Ctrl+Shift+plus or minus: the same window in cells of another size, told by SIGWINCH
// with the new cells and pixels, and by the terminal's answer when asked again. The schematic
// drawn afterwards fits the window as it is now (drawn for the cells from before, it was cut at
// the right and the bottom, or a quarter too small).
struct FontChange {
    const char* name;
    int rows, columns; // after the change, in a window of 640 x 496 pixels
    PixelSize cell;
};

std::ostream& operator<<(std::ostream& os, const FontChange& c) {
    return os << c.name;
}

class FontChanged : public ::testing::TestWithParam<FontChange> {};

TEST_P(FontChanged, ThePictureFollowsTheNewCells) {
    const FontChange& c = GetParam();
    ProgramTree tree(program);
    tree.installTables(tables);
    PtyProgram::Options o = terminal(31);
    o.environment = {"TERM=xterm-kitty"};
    o.answers = answers("\x1b[?62;c", "\x1b[6;16;8t");
    o.answers->kitty = "\x1b_Gi=31;OK\x1b\\";
    o.pixelWidth = 640;
    o.pixelHeight = 496;
    TreeRun run(tree, o);
    PtyProgram& p = run.p;
    ASSERT_TRUE(run.answerUpTo("5", fivePercentDesign)) << p.screenText();
    ASSERT_TRUE(p.waitFor([&] { return p.output().find("\x1b_Ga=T") != std::string::npos; }))
        << p.screenText();
    p.pump(200ms);
    const std::size_t before = p.output().size();

    p.answerCellSizeWith("\x1b[6;" + std::to_string(c.cell.height) + ";" +
                         std::to_string(c.cell.width) + "t");
    p.resize(c.rows, c.columns, 640, 496);
    ASSERT_TRUE(
        p.waitFor([&] { return p.output().find("\x1b_Ga=T", before) != std::string::npos; }));
    p.pump(500ms);
    const auto pictures = test::kittyPictures(std::string_view(p.output()).substr(before));
    ASSERT_FALSE(pictures.empty());
    const RgbImage picture = decodePngColours(pictures.back());
    // Within the window as it is now; and the canvas pixel for pixel where that fits.
    const PixelSize room{c.columns * c.cell.width, c.rows * c.cell.height};
    EXPECT_LE(picture.width, room.width);
    EXPECT_LE(picture.height, room.height);
    if (room.width >= 640 && room.height >= 480) {
        EXPECT_EQ(picture.width, 640);
        EXPECT_EQ(picture.height, 480);
    }
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    run.expectEverythingAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Kitty, FontChanged,
                         ::testing::Values(FontChange{"LargerFont", 24, 64, {10, 20}},
                                           FontChange{"SmallerFont", 35, 91, {7, 14}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace molveran
