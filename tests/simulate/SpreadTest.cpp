// The spread of real parts and the answers that hold instead: circuits built from a design with
// every part drawn within its tolerance, each simulated; nearby answers simulated before they
// are offered.

#include "simulate/Spread.h"
#include "netlist/AnswersNetlist.h"
#include "simulate/Suggestions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace molveran {
namespace {

AnswersNetlist made(std::vector<std::string> answers) {
    FormAnswers form;
    for (std::size_t i = 0; i < 4; ++i) {
        form.answers[i] = answers[i];
    }
    AnswersNetlist m = netlistOfAnswers(form, MOLVERAN_TEST_DATA_DIR);
    EXPECT_EQ(m.outcome, AnswersNetlist::Outcome::Written) << m.message;
    return m;
}

SpreadResult spread(std::vector<std::string> answers, int builds, std::uint64_t seed = 1) {
    AnswersNetlist m = made(std::move(answers));
    SpreadSettings settings;
    settings.builds = builds;
    settings.seed = seed;
    std::string why;
    std::optional<SpreadResult> r = spreadOf(m.design, m.modelCard, settings, why);
    EXPECT_TRUE(r) << why;
    return r.value_or(SpreadResult{});
}

TEST(Spread, DrawsEveryPartWithinItsToleranceAndTheSeedsDrawsAlike) {
    AnswersNetlist m = made({"n", "9", "150", "5"});
    const GainRange gain = *ModelCard::gainRange(m.modelCard);
    SpreadSettings settings;
    settings.builds = 500;
    const std::vector<BuildParts> a = drawBuilds(m.design, gain, settings);
    ASSERT_EQ(a.size(), 500u);
    const double middle = std::sqrt(gain.low * gain.high);
    double lowest = 2;
    double highest = 0;
    for (const BuildParts& b : a) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_LE(std::abs(b.factor[i] - 1), 0.05) << BuildParts::names[i];
        }
        for (int i = 4; i < 6; ++i) {
            EXPECT_LE(std::abs(b.factor[i] - 1), 0.10) << BuildParts::names[i];
        }
        for (int i = 6; i < 8; ++i) {
            EXPECT_GE(b.factor[i] * middle, gain.low * (1 - 1e-12));
            EXPECT_LE(b.factor[i] * middle, gain.high * (1 + 1e-12));
        }
        lowest = std::min(lowest, b.factor[1]);
        highest = std::max(highest, b.factor[1]);
    }
    // The whole tolerance is used, not a part of it.
    EXPECT_LT(lowest, 0.955);
    EXPECT_GT(highest, 1.045);
    const std::vector<BuildParts> again = drawBuilds(m.design, gain, settings);
    settings.seed = 2;
    const std::vector<BuildParts> other = drawBuilds(m.design, gain, settings);
    EXPECT_EQ(again[123].factor[5], a[123].factor[5]);
    EXPECT_NE(other[123].factor[5], a[123].factor[5]);
}

TEST(Spread, TheSameSeedGivesTheSameFigures) {
    const SpreadResult a = spread({"n", "9", "150", "5"}, 30, 7);
    const SpreadResult b = spread({"n", "9", "150", "5"}, 30, 7);
    EXPECT_EQ(a.frequencies, b.frequencies);
    EXPECT_EQ(a.within5, b.within5);
    EXPECT_EQ(a.strongestPart, b.strongestPart);
    EXPECT_EQ(a.oscillating, 30);
}

TEST(Spread, OnePercentResistorsLandNarrowerThanTen) {
    const SpreadResult one = spread({"n", "9", "150", "1"}, 60);
    const SpreadResult ten = spread({"n", "9", "150", "10"}, 60);
    ASSERT_TRUE(one.low && one.high && ten.low && ten.high);
    EXPECT_LT(*one.high - *one.low, *ten.high - *ten.low);
    EXPECT_GE(one.within5, ten.within5);
    // With 1 % resistors the capacitors' 10 % moves it most; with 10 % resistors, R2 or R3.
    EXPECT_TRUE(one.strongestPart == "C1" || one.strongestPart == "C2") << *one.strongestPart;
    EXPECT_EQ(one.resistorTolerance, 1);
    EXPECT_EQ(ten.resistorTolerance, 10);
}

TEST(Spread, ALatchingDesignHardlyEverOscillates) {
    const SpreadResult r = spread({"n", "9", "1000", "5"}, 40);
    EXPECT_LE(r.oscillating, 2);
    EXPECT_EQ(r.within5, 0);
}

// The nearby answers offered for a design that latches: each holds when checked again.
TEST(Suggestions, EveryAnswerOfferedHoldsWhenCheckedAgain) {
    AnswersNetlist m = made({"n", "9", "1000", "5"});
    FormAnswers asked;
    asked.answers = {"n", "9", "1000", "5"};
    const Suggestions s = suggestionsFor(asked, m.design, MOLVERAN_TEST_DATA_DIR);
    ASSERT_FALSE(s.holding.empty());
    EXPECT_LE(s.holding.size(), 3u);
    for (const Suggestion& t : s.holding) {
        AnswersNetlist again = made({t.answers.answers.begin(), t.answers.answers.end()});
        CheckResult r = checkDesign(
            CheckRequest{again.design, again.modelCard, again.netlist, /*keepTraces=*/false});
        EXPECT_EQ(r.verdict.kind, Verdict::Kind::Holds) << answersText(t.design);
        EXPECT_EQ(t.design.frequencyHz, 1000);
    }
}

// Where nothing nearby holds, the closest is given, marked by its own verdict.
TEST(Suggestions, WhereNoneHoldsTheClosestIsGiven) {
    AnswersNetlist m = made({"n", "9", "1000", "5"});
    FormAnswers asked;
    asked.answers = {"n", "9", "1000", "5"};
    // Only the two nearest answers are tried, NPN at 3 V with 5 % and with 1 % resistors:
    // both run slow, about 10 %.
    const Suggestions s = suggestionsFor(asked, m.design, MOLVERAN_TEST_DATA_DIR, 3, 2);
    EXPECT_EQ(s.tried, 2);
    EXPECT_TRUE(s.holding.empty());
    ASSERT_TRUE(s.closest);
    EXPECT_EQ(s.closest->design.supplyVolts, 3);
    EXPECT_EQ(s.closest->verdict.kind, Verdict::Kind::RunsSlow) << s.closest->verdict.summary;
    EXPECT_LT(*s.closest->deviationPercent, -5);
}

} // namespace
} // namespace molveran
