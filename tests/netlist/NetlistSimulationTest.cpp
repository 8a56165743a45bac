// The designed circuits simulated: molveran-netlist's output piped into ngspice in batch mode,
// as in "molveran-netlist n 12 20 1 | ngspice -b". Skipped where ngspice is not installed.

#include "netlist/AnswerNames.h"
#include "netlist/Measurements.h"
#include "netlist/ProgramRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace molveran {
namespace {

struct Simulation {
    std::map<std::string, double> values;
    std::string output; // for the failure message
};

// The netlist of the answers, simulated; nullopt (after a skip) without ngspice.
std::optional<Simulation> simulate(const std::vector<std::string>& answers) {
    std::optional<std::filesystem::path> ngspice = test::findOnPath("ngspice");
    if (!ngspice) {
        return std::nullopt;
    }
    test::ScratchDirectory scratch;
    test::ProgramResult netlist =
        test::runProgram(MOLVERAN_NETLIST_PROGRAM, answers, scratch.path());
    EXPECT_EQ(netlist.status, 0) << netlist.err;
    const std::filesystem::path input = scratch.path() / "netlist.cir";
    test::writeFile(input, netlist.out);
    test::ProgramResult run = test::runProgram(ngspice->string(), {"-b"}, scratch.path(), input);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    return Simulation{test::measurements(run.out), run.out + run.err};
}

#define SIMULATE_OR_SKIP(simulation, ...)                                                          \
    std::optional<Simulation> simulation = simulate(__VA_ARGS__);                                  \
    if (!simulation) {                                                                             \
        GTEST_SKIP() << "ngspice is not installed (Debian package ngspice): the designs are "      \
                        "not simulated";                                                           \
    }

struct HealthyCase {
    std::vector<std::string> answers;
    double hertz;
    double tolerance; // of the measured frequency, relative
};

class HealthyDesign : public testing::TestWithParam<HealthyCase> {};

// The case in test names and reports: its answers.
void PrintTo(const HealthyCase& c, std::ostream* out) {
    *out << test::answersName(c.answers);
}

// A base resistor well above the collector resistor (and below beta times it): the circuit
// oscillates near the frequency asked for, both halves alike.
TEST_P(HealthyDesign, OscillatesAtTheRequestedFrequencyWithEqualHalves) {
    const HealthyCase& c = GetParam();
    SIMULATE_OR_SKIP(simulation, c.answers);
    auto frequency = test::measurement(simulation->values, "frequency");
    auto duty = test::measurement(simulation->values, "duty_cycle");
    ASSERT_TRUE(frequency && duty) << simulation->output;
    EXPECT_NEAR(*frequency / c.hertz, 1.0, c.tolerance) << *frequency << " Hz";
    EXPECT_NEAR(*duty, 50.0, 5.0);
}

INSTANTIATE_TEST_SUITE_P(
    Designs, HealthyDesign,
    testing::Values(HealthyCase{{"n", "9", "20", "1"}, 20.0, 0.05},
                    HealthyCase{{"p", "-40", "2", "1"}, 2.0, 0.05},
                    // The example of the command line: R2 is only three times R1, so the
                    // collector has not quite returned to the supply when the other side
                    // switches, and the half periods come out about a tenth short.
                    HealthyCase{{"n", "12", "20", "1"}, 20.0, 0.15}),
    [](const auto& info) { return test::answersName(info.param.answers); });

// A base resistor below the collector resistor: both transistors end up on and Out #1 stays
// near ground.
TEST(LatchingDesign, DoesNotOscillate) {
    SIMULATE_OR_SKIP(simulation, {"n", "9", "1000", "1"});
    EXPECT_FALSE(test::measurement(simulation->values, "frequency")) << simulation->output;
    auto swing = test::measurement(simulation->values, "swing");
    ASSERT_TRUE(swing) << simulation->output;
    EXPECT_LT(*swing, 0.01 * 9);
}

} // namespace
} // namespace molveran
