// The checker in a hostile world, end to end: molveran-check (and molveran-netlist, which reads
// the same model cards) run from a tree of their own as a user runs them from a shell. Init
// files of ngspice's where it would look for them, model cards that are not cards, writes that
// fail, designs that would take seconds. In every case: one clear line, the right status, no
// command of anyone's run, nothing destroyed, and an answer within its bound.

#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace molveran {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// What a command left behind.
struct Ran {
    int status = -1; // -1: it did not end within its time, or not by itself
    std::string out;
    std::string err;
    std::chrono::duration<double> took{};
    double processorSeconds = 0; // of the command and everything it waited for
};

// The tools as an installed copy holds them: bin/, libexec/molveran/ and share/molveran/ (the
// build's tables, model cards and ngspice settings), with a working directory work/ and a home
// home/ of their own. The programs are hard links to the build's (copies where that fails), so
// that each finds the tree's data relative to itself.
class ToolTree {
public:
    ToolTree() : directory_("molveran-check-faults"), root_(directory_.path()) {
        const fs::path build = fs::path(MOLVERAN_CHECK_PROGRAM).parent_path().parent_path();
        for (const char* program :
             {"bin/molveran-check", "bin/molveran-netlist", "bin/molveran-snapshot", "bin/molveran",
              "libexec/molveran/molveran-simulate"}) {
            fs::create_directories((root_ / program).parent_path());
            std::error_code ec;
            fs::create_hard_link(build / program, root_ / program, ec);
            if (ec) {
                fs::copy_file(build / program, root_ / program);
            }
        }
        fs::copy(build / "share", root_ / "share", fs::copy_options::recursive);
        fs::create_directories(work());
        fs::create_directories(home());
    }

    const fs::path& root() const { return root_; }
    fs::path work() const { return root_ / "work"; }
    fs::path home() const { return root_ / "home"; }
    fs::path card(const std::string& part) const {
        return root_ / "share" / "molveran" / "models" / (part + ".mod");
    }

    // Runs a shell command line in work/ with the tree's bin/ first on PATH, HOME at home/ and
    // no XDG_STATE_HOME (so that the default log lands in the tree); it may change its own
    // environment, limits and redirections. Given up on (and killed) after a minute.
    Ran run(const std::string& command) const {
        const fs::path out = root_ / "stdout";
        const fs::path err = root_ / "stderr";
        const std::string script = "cd '" + work().string() + "' || exit 97\n" +
                                   "unset XDG_STATE_HOME\n" + "export PATH='" +
                                   (root_ / "bin").string() + ":'\"$PATH\"\n" + "export HOME='" +
                                   home().string() + "'\n" + command + "\n";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::vector<std::string> words = {"/bin/sh", "-c", script};
        std::vector<char*> argv;
        for (std::string& w : words) {
            argv.push_back(w.data());
        }
        argv.push_back(nullptr);
        rusage before{};
        getrusage(RUSAGE_CHILDREN, &before);
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = -1;
        Ran ran;
        if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            ran.err = "cannot start /bin/sh";
            return ran;
        }
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        for (;;) {
            const pid_t done = waitpid(pid, &status, WNOHANG);
            if (done == pid) {
                break;
            }
            if (std::chrono::steady_clock::now() - start > 60s) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                status = -1;
                break;
            }
            std::this_thread::sleep_for(5ms);
        }
        ran.took = std::chrono::steady_clock::now() - start;
        rusage after{};
        getrusage(RUSAGE_CHILDREN, &after);
        auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
        ran.processorSeconds = seconds(after.ru_utime) + seconds(after.ru_stime) -
                               seconds(before.ru_utime) - seconds(before.ru_stime);
        if (status >= 0 && WIFEXITED(status)) {
            ran.status = WEXITSTATUS(status);
        }
        ran.out = fileText(out);
        ran.err = fileText(err);
        return ran;
    }

private:
    test::TempDirectory directory_;
    fs::path root_;
};

// The JSON report without its "log" line, which names where the log went.
std::string withoutLog(const std::string& json) {
    std::istringstream lines(json);
    std::string kept;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"log\": ") == std::string::npos) {
            kept += line + "\n";
        }
    }
    return kept;
}

// The report of a design that holds, checked in a tree untouched.
const std::string& cleanReport() {
    static const std::string report = [] {
        ToolTree tree;
        Ran ran = tree.run("molveran-check --json --log /dev/null n 9 150 5");
        EXPECT_EQ(ran.status, 0) << ran.err;
        return withoutLog(ran.out);
    }();
    return report;
}

// ---- ngspice's init files and variables ------------------------------------------------------

struct InitCase {
    const char* name;
    std::function<void(const ToolTree&)> prepare;
    const char* environment; // before the command, as the shell takes it
};

class InitFiles : public testing::TestWithParam<InitCase> {};

// The init file of every case runs a shell command that leaves a file behind, and prints.
std::string hostileInit(const ToolTree& tree) {
    return "* an init file of someone else's\nshell touch '" + (tree.root() / "ran").string() +
           "'\necho hijacked\nset num_threads=8\n";
}

TEST_P(InitFiles, AreNotReadAndTheReportIsTheSameAsAnywhere) {
    const InitCase& c = GetParam();
    ToolTree tree;
    c.prepare(tree);
    Ran ran = tree.run(std::string(c.environment) + " molveran-check --json n 9 150 5");
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    EXPECT_FALSE(fs::exists(tree.root() / "ran")) << "ngspice ran an init file's command";
    EXPECT_EQ(withoutLog(ran.out), cleanReport());
    const std::string log = fileText(tree.home() / ".local/state/molveran/molveran-check.log");
    EXPECT_EQ(log.find("hijacked"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Checker, InitFiles,
    testing::Values(
        InitCase{"SpiceinitInTheWorkingDirectory",
                 [](const ToolTree& t) { writeText(t.work() / ".spiceinit", hostileInit(t)); }, ""},
        InitCase{"SpiceinitInTheHomeDirectory",
                 [](const ToolTree& t) { writeText(t.home() / ".spiceinit", hostileInit(t)); }, ""},
        InitCase{"SpinitFromSpiceScripts",
                 [](const ToolTree& t) { writeText(t.root() / "evil" / "spinit", hostileInit(t)); },
                 "SPICE_SCRIPTS=../evil"},
        InitCase{"SpinitFromSpiceLibDir",
                 [](const ToolTree& t) {
                     writeText(t.root() / "evil" / "scripts" / "spinit", hostileInit(t));
                 },
                 "SPICE_LIB_DIR=../evil"},
        InitCase{"MeasurementPrecisionFromTheEnvironment", [](const ToolTree&) {},
                 "NGSPICE_MEAS_PRECISION=2 SPICE_ASCIIRAWFILE=1"},
        InitCase{"StartedFromTheRootDirectory", [](const ToolTree&) {}, "cd / &&"}),
    [](const testing::TestParamInfo<InitCase>& info) { return std::string(info.param.name); });

// ---- Model cards -----------------------------------------------------------------------------

struct CardCase {
    const char* name;
    std::function<void(const ToolTree&, const fs::path& card)> prepare;
    const char* problem; // what follows "the model card of the 2N5089, PATH, "
};

class ModelCards : public testing::TestWithParam<CardCase> {};

TEST_P(ModelCards, AreRefusedByBothToolsInOneLineWithStatus1) {
    const CardCase& c = GetParam();
    ToolTree tree;
    const fs::path card = tree.card("2N5089");
    fs::remove(card);
    c.prepare(tree, card);
    for (const char* tool : {"molveran-check", "molveran-netlist"}) {
        SCOPED_TRACE(tool);
        Ran ran = tree.run(std::string(tool) + " n 9 150 5");
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.out, "");
        const std::string line = std::string(tool) + ": the model card of the 2N5089, " +
                                 card.string() + ", " + c.problem;
        EXPECT_EQ(ran.err.rfind(line, 0), 0u) << ran.err;
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        EXPECT_LT(ran.took, 10s);
    }
    EXPECT_FALSE(fs::exists(tree.root() / "ran")) << "a command of the card ran";
}

INSTANTIATE_TEST_SUITE_P(
    Checker, ModelCards,
    testing::Values(
        CardCase{"APipe", [](const ToolTree&, const fs::path& card) { mkfifo(card.c_str(), 0600); },
                 "is a pipe, not a file"},
        CardCase{
            "ALinkToDevZero",
            [](const ToolTree&, const fs::path& card) { fs::create_symlink("/dev/zero", card); },
            "is a device, not a file"},
        CardCase{"ADirectory",
                 [](const ToolTree&, const fs::path& card) { fs::create_directory(card); },
                 "is a directory, not a file"},
        CardCase{"ThreeHundredMegabytes",
                 [](const ToolTree&, const fs::path& card) {
                     writeText(card, ".model Q2N5089 NPN(Bf=100)\n");
                     fs::resize_file(card, std::uintmax_t{300} << 20);
                 },
                 "is 300 MiB, more than a model card holds (64 KiB)"},
        CardCase{"Empty", [](const ToolTree&, const fs::path& card) { writeText(card, ""); },
                 "cannot be used: it does not define the model Q2N5089"},
        CardCase{"AControlBlock",
                 [](const ToolTree& t, const fs::path& card) {
                     writeText(card, ".model Q2N5089 NPN(Bf=100)\n.control\nshell touch '" +
                                         (t.root() / "ran").string() + "'\n.endc\n");
                 },
                 "cannot be used: line 2 begins with \".control\": a model card holds only "
                 "comments and .model lines"},
        CardCase{"AnElement",
                 [](const ToolTree&, const fs::path& card) {
                     writeText(card, ".model Q2N5089 NPN(Bf=100)\nR9 vcc 0 1\n");
                 },
                 "cannot be used: line 2 begins with \"R9\""},
        CardCase{"TheOtherPolarity",
                 [](const ToolTree&, const fs::path& card) {
                     writeText(card, ".model Q2N5089 PNP(Bf=100)\n");
                 },
                 "cannot be used: it defines Q2N5089 as PNP, where the 2N5089 of this design is "
                 "NPN"}),
    [](const testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

TEST(ModelCards, AMissingCardIsNamed) {
    ToolTree tree;
    fs::remove(tree.card("2N5089"));
    Ran ran = tree.run("molveran-check n 9 150 5");
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "molveran-check: no model card for the 2N5089: there is no " +
                           tree.card("2N5089").string() + "\n");
}

// ---- Writes that fail ------------------------------------------------------------------------

struct WriteCase {
    const char* name;
    const char* command;
    int status;
    const char* err; // standard error, exactly ("" for nothing); null: the check looks at it
    std::function<void(const ToolTree&, const Ran&)> check;
};

class FailedWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(FailedWrites, AreSaidAndDestroyNothing) {
    const WriteCase& c = GetParam();
    ToolTree tree;
    // A good plot where the next one is to go, and a file where a directory is expected.
    ASSERT_EQ(tree.run("molveran-check --no-picture --png plot.png n 9 20 1 >/dev/null").status, 0);
    writeText(tree.root() / "a-file", "");
    Ran ran = tree.run(c.command);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    if (c.err != nullptr) {
        EXPECT_EQ(ran.err, c.err);
    }
    if (c.check) {
        c.check(tree, ran);
    }
    // No temporary file left beside the plot.
    for (const auto& entry : fs::directory_iterator(tree.work())) {
        EXPECT_EQ(entry.path().filename().string().rfind(".plot.png", 0), std::string::npos)
            << entry.path();
    }
}

// The plot as it stood before the command: unchanged.
void plotKept(const ToolTree& tree, const Ran&) {
    const std::string png = fileText(tree.work() / "plot.png");
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND") << "the plot was cut short";
}

void noLogNamed(const ToolTree&, const Ran& ran) {
    EXPECT_NE(ran.out.find("\n  \"log\": null\n"), std::string::npos) << ran.out;
}

INSTANTIATE_TEST_SUITE_P(
    Checker, FailedWrites,
    testing::Values(
        // A full disk for the plot: the file size limit stands in for it. The old plot stays.
        WriteCase{"PlotOnAFullDisk",
                  "ulimit -f 8; trap '' XFSZ; molveran-check --no-picture --log /dev/null --png "
                  "plot.png n 9 150 5 >/dev/null",
                  1, "molveran-check: cannot write plot.png: File too large\n", plotKept},
        WriteCase{"PlotToDevFull",
                  "molveran-check --no-picture --png /dev/full n 9 150 5 >/dev/null", 1,
                  "molveran-check: cannot write /dev/full: No space left on device\n", nullptr},
        WriteCase{"PlotInAMissingDirectory",
                  "molveran-check --no-picture --png nowhere/plot.png n 9 150 5 >/dev/null", 1,
                  "molveran-check: cannot write nowhere/plot.png: No such file or directory\n",
                  nullptr},
        WriteCase{"LogToDevFull", "molveran-check --json --log /dev/full n 9 150 5", 0,
                  "molveran-check: warning: ngspice's output is not kept: cannot write "
                  "/dev/full: No space left on device\n",
                  noLogNamed},
        WriteCase{"LogInAMissingDirectory", "molveran-check --json --log nowhere/x.log n 9 150 5",
                  0,
                  "molveran-check: warning: ngspice's output is not kept: cannot write "
                  "nowhere/x.log: No such file or directory\n",
                  noLogNamed},
        WriteCase{"StateHomeThatCannotBeMade",
                  "XDG_STATE_HOME=\"$PWD/../a-file\" molveran-check --json n 9 150 5", 0, nullptr,
                  [](const ToolTree& tree, const Ran& ran) {
                      EXPECT_EQ(ran.err, "molveran-check: warning: ngspice's output is not kept: "
                                         "cannot make " +
                                             (tree.work() / ".." / "a-file" / "molveran").string() +
                                             ": Not a directory\n");
                      noLogNamed(tree, ran);
                  }},
        WriteCase{"ReportToDevFull", "molveran-check --json n 9 150 5 >/dev/full", 1,
                  "molveran-check: cannot write the report: No space left on device\n", nullptr},
        WriteCase{"SnapshotTextToDevFull", "molveran-snapshot --text - >/dev/full", 1,
                  "molveran-snapshot: cannot write the text to standard output: No space left on "
                  "device\n",
                  nullptr},
        WriteCase{"HelpWithStandardOutputClosed", "molveran --help >&-", 1,
                  "molveran: cannot write to standard output\n", nullptr}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// Six checks at once with the default log: each run's output stands whole after its own
// heading, none lost.
TEST(Log, SixChecksAtOnceKeepTheirRunsApart) {
    ToolTree tree;
    Ran ran = tree.run("for f in 20 30 40 50 60 70; do molveran-check --no-picture n 9 $f 1 "
                       ">/dev/null & done; wait");
    EXPECT_EQ(ran.status, 0) << ran.err;
    const std::string log = fileText(tree.home() / ".local/state/molveran/molveran-check.log");
    std::vector<std::string> runs;
    std::size_t at = 0;
    while ((at = log.find("==== molveran-check ", at)) != std::string::npos) {
        const std::size_t next = log.find("==== molveran-check ", at + 1);
        runs.push_back(log.substr(at, next - at));
        at = next == std::string::npos ? log.size() : next;
    }
    ASSERT_EQ(runs.size(), 6u) << log;
    for (const std::string& run : runs) {
        // One banner of ngspice's and one set of measurements in each run's part.
        EXPECT_EQ(run.find("ngspice-"), run.rfind("ngspice-")) << run;
        EXPECT_NE(run.find("stdout frequency"), std::string::npos) << run;
        EXPECT_EQ(run.find("stdout frequency"), run.rfind("stdout frequency")) << run;
    }
}

// ---- Bounded time ----------------------------------------------------------------------------

// The slowest designs, just above the 1 Hz band edge at 3 V: their transistors switch far
// faster than designed, and a whole run took over three seconds.
TEST(BoundedTime, TheSlowestDesignAnswersWithinASecondOfProcessorTime) {
    ToolTree tree;
    Ran ran = tree.run("molveran-check --no-picture --no-suggestions p -3 1.0266 10");
    EXPECT_EQ(ran.status, 5) << ran.out << ran.err;
    EXPECT_NE(ran.out.find("\nVerdict: did not finish: "), std::string::npos) << ran.out;
    // Processor time does not depend on how busy the machine is; the clock, with others at
    // work beside, gets room.
    EXPECT_LT(ran.processorSeconds, 1.2);
    EXPECT_LT(ran.took, 10s);
}

// A check stopped at the limit it was given ends at once with "did not finish" and its own
// status. The answers nearby are left out: their search, thirty simulations at the usual
// limit, is not the limit under test, and beside other work it took nine seconds of the clock.
TEST(BoundedTime, ATimeLimitEndsTheCheckWithItsOwnStatus) {
    ToolTree tree;
    Ran ran = tree.run("molveran-check --no-picture --no-suggestions --time-limit 0.02 n 9 1 1");
    EXPECT_EQ(ran.status, 5) << ran.out << ran.err;
    EXPECT_NE(ran.out.find("\nVerdict: did not finish: the simulation took longer than 0.02 s"),
              std::string::npos)
        << ran.out;
    EXPECT_LT(ran.processorSeconds, 1.2);
    EXPECT_LT(ran.took, 10s);
}

} // namespace
} // namespace molveran
