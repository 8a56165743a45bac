// The check as a service: a design's verdict from a simulation in a process of its own, read
// without blocking; cancelled when the design is typed over; bounded in time. And a run that its
// simulator made to the end without a watch (as the page's simulator does), judged as the
// service judges the watched run of the same netlist: the same verdict, the same figures, ended
// at the same point; what is not a whole transient fails.

#include "simulate/DesignCheck.h"
#include "netlist/AnswersNetlist.h"
#include "simulate/SpiceSimulator.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

namespace molveran {
namespace {

using namespace std::chrono_literals;

CheckRequest requestFor(const std::vector<std::string>& answers) {
    FormAnswers form;
    for (std::size_t i = 0; i < 4; ++i) {
        form.answers[i] = answers[i];
    }
    AnswersNetlist made = netlistOfAnswers(form, MOLVERAN_TEST_DATA_DIR);
    EXPECT_EQ(made.outcome, AnswersNetlist::Outcome::Written) << made.message;
    return CheckRequest{made.design, made.modelCard, made.netlist, false};
}

// No child of this process is left, running or unreaped.
bool noChildLeft() {
    int status = 0;
    return waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

struct ServiceCase {
    std::vector<std::string> answers;
    Verdict::Kind kind;
    const char* summary; // how the verdict starts
    RunEnd end;
};

void PrintTo(const ServiceCase& c, std::ostream* out) {
    for (const std::string& a : c.answers) {
        *out << a << " ";
    }
}

class ServiceVerdicts : public testing::TestWithParam<ServiceCase> {};

TEST_P(ServiceVerdicts, AsAValue) {
    const ServiceCase& c = GetParam();
    CheckResult r = checkDesign(requestFor(c.answers));
    ASSERT_EQ(r.state, CheckResult::State::Judged) << r.failure;
    EXPECT_EQ(r.verdict.kind, c.kind);
    EXPECT_EQ(r.verdict.summary.rfind(c.summary, 0), 0u) << r.verdict.summary;
    EXPECT_FALSE(r.verdict.reason.empty());
    EXPECT_EQ(r.run.end, c.end);
    EXPECT_TRUE(r.run.traces.time.empty()) << "waveforms kept without being asked for";
    EXPECT_NE(r.log.find("stdout "), std::string::npos) << "no output of ngspice's";
    EXPECT_TRUE(noChildLeft());
}

INSTANTIATE_TEST_SUITE_P(
    DesignCheck, ServiceVerdicts,
    testing::Values(ServiceCase{{"n", "9", "150", "5"},
                                Verdict::Kind::Holds,
                                "holds: 151 Hz",
                                RunEnd::Finished},
                    ServiceCase{{"n", "12", "20", "1"},
                                Verdict::Kind::RunsFast,
                                "runs fast by 11.0 %",
                                RunEnd::Finished},
                    // Latched: stopped at rest long before the end of its 40 periods.
                    ServiceCase{{"n", "9", "1000", "5"},
                                Verdict::Kind::DoesNotOscillate,
                                "does not oscillate: Out #1 stops switching and stays at 28 mV",
                                RunEnd::Latched}),
    [](const testing::TestParamInfo<ServiceCase>& info) {
        std::string name;
        for (const std::string& a : info.param.answers) {
            name += (name.empty() ? "" : "_") + a;
        }
        return name;
    });

// A host's event loop: it starts a check, goes on at once, and learns of the verdict from the
// descriptor.
TEST(DesignCheck, NeverBlocksTheHost) {
    const auto start = std::chrono::steady_clock::now();
    DesignCheck check(requestFor({"n", "9", "20", "1"})); // a tenth of a second or two
    EXPECT_FALSE(check.advance());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 50ms) << "starting and asking blocked";
    EXPECT_GE(check.fd(), 0);
    EXPECT_GT(check.deadline(), std::chrono::steady_clock::now());
    int wakes = 0;
    while (!check.advance()) {
        waitForInput(check.fd(), check.deadline());
        ++wakes;
    }
    EXPECT_EQ(check.fd(), -1);
    EXPECT_EQ(check.result().state, CheckResult::State::Judged) << check.result().failure;
    // Woken by what the simulation sends, not by a timer.
    EXPECT_LT(wakes, 200);
    EXPECT_TRUE(noChildLeft());
}

// A design typed over: its check ends with no verdict, its process gone, and the next design's
// check gives the next design's verdict.
TEST(DesignCheck, TypedOverStartsNoSecondVerdict) {
    std::optional<DesignCheck> check;
    check.emplace(requestFor({"n", "9", "1", "1"}));
    check->advance();
    check.emplace(requestFor({"n", "9", "150", "5"})); // replaces, and so cancels, the first
    EXPECT_FALSE(noChildLeft()) << "the second check has a process";
    while (!check->advance()) {
        waitForInput(check->fd(), check->deadline());
    }
    EXPECT_EQ(check->result().verdict.summary.rfind("holds: 151 Hz", 0), 0u)
        << check->result().verdict.summary;
    EXPECT_TRUE(noChildLeft());

    DesignCheck cancelled(requestFor({"n", "9", "1", "1"}));
    cancelled.cancel();
    EXPECT_FALSE(cancelled.finished());
    EXPECT_EQ(cancelled.fd(), -1);
    EXPECT_FALSE(cancelled.advance());
    EXPECT_TRUE(noChildLeft());
}

TEST(DesignCheck, ACheckBeyondItsTimeDidNotFinish) {
    CheckLimits limits;
    limits.time = 100ms;
    const auto start = std::chrono::steady_clock::now();
    // A design whose simulation takes most of a second.
    CheckResult r = checkDesign(requestFor({"p", "-3", "1.25", "1"}), limits);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    EXPECT_EQ(r.state, CheckResult::State::Judged) << r.failure;
    EXPECT_EQ(r.verdict.kind, Verdict::Kind::DidNotFinish);
    EXPECT_EQ(r.verdict.exitStatus(), 5);
    EXPECT_EQ(r.verdict.summary, "did not finish: the simulation took longer than 0.1 s");
    EXPECT_TRUE(noChildLeft());
}

TEST(DesignCheck, ACheckBeyondItsWorkDidNotFinish) {
    CheckLimits limits;
    limits.points = 2000;
    CheckResult r = checkDesign(requestFor({"n", "9", "150", "5"}), limits);
    EXPECT_EQ(r.state, CheckResult::State::Judged) << r.failure;
    EXPECT_EQ(r.verdict.kind, Verdict::Kind::DidNotFinish);
    EXPECT_EQ(r.run.end, RunEnd::OverBudget);
    EXPECT_EQ(r.verdict.summary.rfind("did not finish: the simulation reached ", 0), 0u)
        << r.verdict.summary;
    EXPECT_NE(r.verdict.reason.find(" time steps a period"), std::string::npos);
}

// A run the watch stops at rest ends where it said stop, however far ngspice's thread got
// before it was halted: thirty at once on a busy machine give the same figures.
TEST(DesignCheck, ALatchedRunEndsWhereTheWatchStoppedItEveryTime) {
    std::vector<CheckRequest> requests(30, requestFor({"n", "9", "1000", "5"}));
    const std::vector<CheckResult> results = checkAll(std::move(requests), {}, 30);
    ASSERT_EQ(results.size(), 30u);
    for (const CheckResult& r : results) {
        EXPECT_EQ(r.run.end, RunEnd::Latched);
        EXPECT_EQ(r.oscillation.out1.swing, results.front().oscillation.out1.swing);
        EXPECT_EQ(r.verdict.summary, results.front().verdict.summary);
    }
    EXPECT_TRUE(noChildLeft());
}

TEST(DesignCheck, ANetlistNgspiceRefusesFailsWithItsReason) {
    CheckRequest request = requestFor({"n", "9", "150", "5"});
    request.netlist = "* not a circuit\nQ1 a b c QNOSUCH\n.tran 1m 10m\n.end\n";
    CheckResult r = checkDesign(request);
    EXPECT_EQ(r.state, CheckResult::State::Failed);
    EXPECT_FALSE(r.failure.empty());
    EXPECT_TRUE(noChildLeft());
}

// The netlist run to its end, every time point kept, nothing watched.
SimulationRun wholeRun(const CheckRequest& request) {
    SpiceSimulator simulator(nullptr);
    return simulator.run(request.netlist);
}

struct WholeCase {
    const char* name;
    std::vector<std::string> answers;
    std::size_t points; // CheckLimits::points
    RunEnd end;         // how the service's run ends
};

class WholeRuns : public testing::TestWithParam<WholeCase> {};

TEST_P(WholeRuns, AreJudgedAsTheServiceJudgesItsWatchedRun) {
    const WholeCase& c = GetParam();
    CheckLimits limits;
    limits.points = c.points;
    const CheckRequest request = requestFor(c.answers);
    const CheckResult service = checkDesign(request, limits);
    const CheckResult whole = judgeWholeRun(request, wholeRun(request), limits);
    ASSERT_EQ(service.state, CheckResult::State::Judged) << service.failure;
    ASSERT_EQ(whole.state, CheckResult::State::Judged) << whole.failure;
    EXPECT_EQ(service.run.end, c.end);
    EXPECT_EQ(whole.run.end, c.end);
    EXPECT_EQ(whole.verdict.kind, service.verdict.kind);
    EXPECT_EQ(whole.verdict.summary, service.verdict.summary);
    EXPECT_EQ(whole.verdict.reason, service.verdict.reason);
    EXPECT_EQ(whole.oscillation.out1.frequency, service.oscillation.out1.frequency);
    EXPECT_EQ(whole.oscillation.out1.duty, service.oscillation.out1.duty);
    EXPECT_EQ(whole.oscillation.out1.swing, service.oscillation.out1.swing);
    EXPECT_EQ(whole.oscillation.out2.swing, service.oscillation.out2.swing);
    // Ended at the same point, the waveforms kept as the service keeps them.
    EXPECT_EQ(whole.run.traces.time.size(), service.run.traces.time.size());
}

INSTANTIATE_TEST_SUITE_P(
    CheckResult, WholeRuns,
    testing::Values(WholeCase{"Holds", {"n", "9", "150", "5"}, 60000, RunEnd::Finished},
                    WholeCase{"RunsFast", {"n", "12", "20", "1"}, 60000, RunEnd::Finished},
                    WholeCase{"PnpHolds", {"p", "-9", "150", "5"}, 60000, RunEnd::Finished},
                    // Ended at rest, where the watch stops the service's run.
                    WholeCase{"Latches", {"n", "9", "1000", "5"}, 60000, RunEnd::Latched},
                    // Ended beyond the points a run may take.
                    WholeCase{"BeyondItsWork", {"n", "9", "150", "5"}, 2000, RunEnd::OverBudget}),
    [](const testing::TestParamInfo<WholeCase>& info) { return std::string(info.param.name); });

// Runs that are not the whole transient of the netlist: nothing judged from them.
TEST(CheckResult, AWholeRunThatIsNotOneFails) {
    const CheckRequest request = requestFor({"n", "9", "150", "5"});
    SimulationRun tooShort;
    tooShort.traces = {{0, 1e-4}, {9, 9}, {0.1, 0.1}, {0.6, 0.6}, {0.6, 0.6}};
    SimulationRun uneven = tooShort;
    uneven.traces.out2.pop_back();
    SimulationRun empty;
    for (const SimulationRun& run : {tooShort, uneven, empty}) {
        const CheckResult r = judgeWholeRun(request, run, {});
        EXPECT_EQ(r.state, CheckResult::State::Failed);
        EXPECT_FALSE(r.failure.empty());
    }
    EXPECT_EQ(
        judgeWholeRun(request, tooShort, {}).failure.rfind("ngspice stopped the simulation at ", 0),
        0u);
}

// A run that its host stopped on the clock did not finish, whatever it holds.
TEST(CheckResult, AWholeRunStoppedOnTheClockDidNotFinish) {
    const CheckRequest request = requestFor({"n", "9", "150", "5"});
    SimulationRun stopped;
    stopped.end = RunEnd::OverTime;
    CheckLimits limits;
    limits.time = std::chrono::milliseconds(5000);
    const CheckResult r = judgeWholeRun(request, stopped, limits);
    ASSERT_EQ(r.state, CheckResult::State::Judged) << r.failure;
    EXPECT_EQ(r.verdict.kind, Verdict::Kind::DidNotFinish);
    EXPECT_EQ(r.verdict.summary, "did not finish: the simulation took longer than 5 s");
}

} // namespace
} // namespace molveran
