// ngspice as a library beside ngspice in batch mode: the same netlist, from molveran-netlist,
// gives the same measurements. The batch run is skipped where the ngspice program is not
// installed.

#include "simulate/SpiceSimulator.h"
#include "netlist/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace molveran {
namespace {

// The strings in answers go to the netlist program as its arguments, and what it prints is the
// netlist. A bad exit status is an EXPECT, because ASSERT returns without a value and so works
// only in a void function. The test is then marked failed but goes on with whatever was printed.
std::string netlistOf(const std::vector<std::string>& answers) {
    test::ScratchDirectory scratch;
    test::ProgramResult made = test::runProgram(MOLVERAN_NETLIST_PROGRAM, answers, scratch.path());
    EXPECT_EQ(made.status, 0) << made.err;
    return made.out;
}

class LibraryAndBatch : public testing::TestWithParam<std::vector<std::string>> {};

TEST_P(LibraryAndBatch, MeasureTheSame) {
    const std::string netlist = netlistOf(GetParam());
    std::ostringstream log;
    SimulationRun library;
    {
        // The block ends the simulator's life before the results are looked at. The log is
        // declared outside it and so outlives the simulator that writes to it.
        SpiceSimulator simulator(&log);
        library = simulator.run(netlist);
    }
    // Without this stop, two empty results would agree on every name below and the comparison
    // would prove nothing.
    ASSERT_FALSE(library.measurements.empty()) << log.str();
    // What ngspice printed went to the log, not to the test's output.
    EXPECT_NE(log.str().find("stdout frequency"), std::string::npos) << log.str();

    // The library's own checks have already run at this point, so a machine without the program
    // skips only the comparison.
    std::optional<std::filesystem::path> ngspice = test::findOnPath("ngspice");
    if (!ngspice) {
        GTEST_SKIP() << "the ngspice program is not installed (Debian package ngspice)";
    }
    test::ScratchDirectory scratch;
    const std::filesystem::path input = scratch.path() / "netlist.cir";
    test::writeFile(input, netlist);
    test::ProgramResult batch = test::runProgram(ngspice->string(), {"-b"}, scratch.path(), input);
    ASSERT_EQ(batch.status, 0) << batch.out << batch.err;
    SimulationRun printed;
    readMeasurements(batch.out, printed);

    // Every measurement of the netlist: the same value, or failed in both.
    for (const char* name :
         {"q2on_first", "q2on_last", "q2off_last", "frequency", "duty_cycle", "swing"}) {
        // A name is compared three ways: listed as failed, present with a value, and the value
        // itself. A design that latches may fail a measurement, and that passes as long as both
        // runs say so.
        auto failedIn = [&](const SimulationRun& run) {
            return std::find(run.failed.begin(), run.failed.end(), name) != run.failed.end();
        };
        EXPECT_EQ(failedIn(library), failedIn(printed)) << name;
        EXPECT_EQ(library.measurements.count(name), printed.measurements.count(name)) << name;
        if (library.measurements.count(name) && printed.measurements.count(name)) {
            // The comparison is exact, with no tolerance, so both ways must deliver a value at the
            // same precision.
            EXPECT_EQ(library.measurements.at(name), printed.measurements.at(name)) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Designs, LibraryAndBatch,
                         testing::Values(std::vector<std::string>{"n", "12", "20", "1"},
                                         std::vector<std::string>{"p", "-40", "2", "1"},
                                         std::vector<std::string>{"n", "9", "1000", "5"}),
                         [](const testing::TestParamInfo<std::vector<std::string>>& info) {
                             // GoogleTest takes only letters, digits and underscores in a name, so
                             // the minus sign is spelled out: {"p", "-40", "2", "1"} becomes
                             // p_minus40_2_1.
                             std::string name;
                             for (const std::string& a : info.param) {
                                 name += (name.empty() ? "" : "_") +
                                         (a[0] == '-' ? "minus" + a.substr(1) : a);
                             }
                             return name;
                         });

TEST(SpiceSimulator, GivesTheWaveformsOfTheNodes) {
    SpiceSimulator simulator(nullptr);
    SimulationRun run = simulator.run(netlistOf({"n", "9", "20", "1"}));
    const Traces& t = run.traces;
    ASSERT_GT(t.time.size(), 1000u);
    EXPECT_DOUBLE_EQ(t.time.front(), 0);
    EXPECT_NEAR(t.time.back(), 2.0, 1e-9); // 40 periods of 20 Hz
    for (const std::vector<double>* v : {&t.out1, &t.out2, &t.base1, &t.base2}) {
        ASSERT_EQ(v->size(), t.time.size());
        // The supply of 9 V plus 10 mV is the upper limit. There is no lower one, since the bases
        // swing below ground. The size check above also keeps max_element off an empty vector.
        EXPECT_LE(*std::max_element(v->begin(), v->end()), 9.01);
    }
}

// The first simulator lives to the end of the test, so the second constructor has to throw.
TEST(SpiceSimulator, IsOneAtATime) {
    SpiceSimulator first(nullptr);
    EXPECT_THROW(SpiceSimulator second(nullptr), SimulationError);
}

TEST(SpiceSimulator, RefusesABrokenNetlist) {
    SpiceSimulator simulator(nullptr);
    // The simulator is built outside the EXPECT_THROW, so only an error from run() satisfies the
    // test.
    EXPECT_THROW(simulator.run("* nothing to simulate\nR1 a 0 1k\n.end\n"), SimulationError);
}

TEST(ReadMeasurements, TakesValuesAndFailures) {
    SimulationRun run;
    // One line for each outcome: a plain value, a failure, a value followed by further fields that
    // are to be ignored, and a line with an equals sign that is no measurement and must land in
    // neither list.
    readMeasurements("frequency           =  2.04814e+01\n"
                     "duty_cycle          =   failed\n"
                     "swing               =  8.344124e+00 from=  1.5e+00 to=  2.0e+00\n"
                     "Note: not a measurement = x\n",
                     run);
    EXPECT_EQ(run.measurements,
              (std::map<std::string, double>{{"frequency", 20.4814}, {"swing", 8.344124}}));
    EXPECT_EQ(run.failed, std::vector<std::string>{"duty_cycle"});
}

} // namespace
} // namespace molveran
