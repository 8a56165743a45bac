// When a run is stopped before its end: a design at rest for several periods, or one that needs
// more time points than a run may take.

#include "simulate/RunWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace molveran {
namespace {

constexpr double period = 0.01; // 100 Hz
constexpr double supply = 9;

// The four node voltages at a time.
using Nodes = std::function<std::array<double, 4>(double t)>;

struct WatchCase {
    const char* name;
    Nodes nodes;
    std::optional<RunEnd> end; // where the watch stops the run
    double atPeriod;           // the period it stops in (when it stops)
};

void PrintTo(const WatchCase& c, std::ostream* out) {
    *out << c.name;
}

class Watch : public testing::TestWithParam<WatchCase> {};

// 40 periods at 200 points a period, as the netlists' step limit gives them.
TEST_P(Watch, StopsARunAtRestAndNothingElse) {
    const WatchCase& c = GetParam();
    RunWatch watch(period, supply, 1'000'000);
    std::optional<RunEnd> end;
    double at = 0;
    for (int i = 0; i <= 40 * 200 && !end; ++i) {
        at = i * period / 200;
        const auto v = c.nodes(at);
        end = watch.add(at, v[0], v[1], v[2], v[3]);
    }
    EXPECT_EQ(end, c.end);
    if (c.end) {
        EXPECT_NEAR(at / period, c.atPeriod, 1e-9);
    }
}

std::array<double, 4> atRest(double) {
    return {0.2, 0.2, 0.7, 0.7};
}

INSTANTIATE_TEST_SUITE_P(
    RunWatch, Watch,
    testing::Values(
        // Latched from the start: stopped as soon as the shortest run is over.
        WatchCase{"AtRestFromTheStart", atRest, RunEnd::Latched, RunWatch::shortestRun},
        // Switching for a while, then at rest from period 12: stopped five periods later.
        WatchCase{"SwitchingThenAtRest",
                  [](double t) -> std::array<double, 4> {
                      if (t < 12 * period) {
                          const double s = std::sin(2 * M_PI * t / period) > 0 ? 9 : 0.1;
                          return {s, 9.1 - s, 0.6, 0.6};
                      }
                      return atRest(t);
                  },
                  RunEnd::Latched, 17},
        // A clean oscillation is never stopped.
        WatchCase{"Oscillating",
                  [](double t) -> std::array<double, 4> {
                      const double s = std::sin(2 * M_PI * t / period) > 0 ? 9 : 0.1;
                      return {s, 9.1 - s, 0.6 - s / 2, s / 2};
                  },
                  std::nullopt, 0},
        // Collectors still while a base still moves by more than 1 % of the supply a period:
        // a half period that lasts long, not a latch.
        WatchCase{"CollectorsStillWhileABaseMoves",
                  [](double t) -> std::array<double, 4> {
                      return {9, 0.1, -8 + 0.12 * t / period, 0.7};
                  },
                  std::nullopt, 0},
        // Small ringing within 1 % of the supply counts as rest.
        WatchCase{"RingingWithinOnePercent",
                  [](double t) -> std::array<double, 4> {
                      return {0.2 + 0.04 * std::sin(2 * M_PI * 7 * t / period), 0.2, 0.7, 0.7};
                  },
                  RunEnd::Latched, RunWatch::shortestRun}),
    [](const testing::TestParamInfo<WatchCase>& info) { return std::string(info.param.name); });

TEST(RunWatch, StopsARunThatNeedsMorePointsThanItMayTake) {
    RunWatch watch(period, supply, 1000);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(watch.add(i * 1e-7, 9, 0, 0, 0), std::nullopt) << i;
    }
    EXPECT_EQ(watch.add(1e-4, 9, 0, 0, 0), RunEnd::OverBudget);
}

} // namespace
} // namespace molveran
