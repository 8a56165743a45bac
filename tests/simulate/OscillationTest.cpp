// What the waveforms of a run say, on made-up waveforms whose edges are known.

#include "simulate/Oscillation.h"
#include "netlist/NetlistWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace molveran {
namespace {

// A run of NetlistWriter::periods periods of `hertz`, 400 points a period, where Out #1 and
// Out #2 are square waves between 0 and the supply, in opposite phase, with the given period
// (which may vary along the run) and the share of each period Out #1 stands high.
SimulationRun squareWaves(double supply, double hertz,
                          const std::function<double(double)>& periodAt, double highShare = 0.5) {
    SimulationRun run;
    Traces& t = run.traces;
    const double end = NetlistWriter::periods / hertz;
    const int points = NetlistWriter::periods * 400;
    double phaseStart = 0;
    double period = periodAt(0);
    for (int i = 0; i <= points; ++i) {
        const double time = end * i / points;
        while (time >= phaseStart + period) {
            phaseStart += period;
            period = periodAt(phaseStart);
        }
        const double phase = (time - phaseStart) / period;
        // Out #1 high first, then low: Q2 turns on at the start of the low part.
        const bool out1High = phase < highShare;
        t.time.push_back(time);
        t.out1.push_back(out1High ? supply : 0);
        t.out2.push_back(out1High ? 0 : supply);
        t.base1.push_back(0);
        t.base2.push_back(0);
    }
    return run;
}

TEST(Crossings, AreInterpolatedBetweenThePointsAroundThem) {
    const std::vector<double> time = {0, 1, 2, 3, 4};
    const std::vector<double> v = {10, 0, 10, 4, 2};
    EXPECT_EQ(crossings(time, v, 5, true, 10), (std::vector<double>{0.5, 2 + 5.0 / 6}));
    EXPECT_EQ(crossings(time, v, 5, false, 10), (std::vector<double>{1.5}));
    EXPECT_EQ(crossings(time, v, 5, true, 1), (std::vector<double>{0.5}));
    // Reaching the level counts; touching it from below does not make a fall.
    EXPECT_EQ(crossings({0, 1, 2}, {6, 5, 6}, 5, true, 10), (std::vector<double>{1}));
}

struct ClassCase {
    const char* name;
    double supply;
    std::function<double(double)> period; // of the run at a time, for a 20 Hz design
    Behaviour expected;
};

void PrintTo(const ClassCase& c, std::ostream* out) {
    *out << c.name;
}

class Classes : public testing::TestWithParam<ClassCase> {};

TEST_P(Classes, FollowFromTheSecondHalfOfTheRun) {
    const ClassCase& c = GetParam();
    Oscillation o = analyse(squareWaves(c.supply, 20, c.period), c.supply, 20);
    EXPECT_EQ(o.behaviour, c.expected) << c.name << ": " << behaviourName(o.behaviour);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Classes,
    testing::Values(
        ClassCase{"at the frequency", 9, [](double) { return 1 / 20.5; }, Behaviour::Within5},
        ClassCase{"PNP at the frequency", -12, [](double) { return 1 / 19.5; }, Behaviour::Within5},
        ClassCase{"11 % fast", 12, [](double) { return 1 / 22.2; }, Behaviour::Within15},
        ClassCase{"30 % slow", 9, [](double) { return 1 / 14.0; }, Behaviour::Off},
        // Runs of periods of two lengths 20 % apart.
        ClassCase{"unsteady", 9,
                  [](double t) { return std::fmod(t * 20, 6) < 3 ? 1 / 18.0 : 1 / 22.0; },
                  Behaviour::Erratic},
        // Switching only in the first half of the run, then stuck.
        ClassCase{"stops", 9, [](double t) { return t < 0.9 ? 1 / 20.0 : 10.0; },
                  Behaviour::NoOscillation}),
    [](const testing::TestParamInfo<ClassCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!std::isalnum(static_cast<unsigned char>(ch))) {
                ch = '_';
            }
        }
        return name;
    });

TEST(Figures, GiveFrequencyDutyAndSwingAtBothOutputs) {
    Oscillation o = analyse(squareWaves(
                                9, 20, [](double) { return 0.05; }, 0.3),
                            9, 20);
    ASSERT_TRUE(o.out1.frequency && o.out2.frequency && o.out1.duty && o.out2.duty);
    EXPECT_NEAR(*o.out1.frequency, 20, 1e-6);
    EXPECT_NEAR(*o.out2.frequency, 20, 1e-6);
    EXPECT_NEAR(*o.out1.duty, 30, 0.5);
    EXPECT_NEAR(*o.out2.duty, 70, 0.5);
    EXPECT_DOUBLE_EQ(o.out1.swing, 9);
    EXPECT_DOUBLE_EQ(o.out2.swing, 9);
    // Only edges of the second half of the run count.
    ASSERT_FALSE(o.q2On.empty());
    EXPECT_GT(o.q2On.front(), 1.0);
}

TEST(Figures, OfAFlatRunAreNone) {
    SimulationRun flat = squareWaves(9, 20, [](double) { return 100.0; });
    Oscillation o = analyse(flat, 9, 20);
    EXPECT_EQ(o.behaviour, Behaviour::NoOscillation);
    EXPECT_FALSE(o.frequency());
    EXPECT_FALSE(o.out1.duty);
    EXPECT_DOUBLE_EQ(o.out1.swing, 0);
}

} // namespace
} // namespace molveran
