// The verdict in words, its reason and its exit status, from the design and its judged run.

#include "simulate/Verdict.h"

#include <gtest/gtest.h>

#include <string>

namespace molveran {
namespace {

TEST(SpiceNumber, TakesTheScaleSuffixes) {
    struct Case {
        const char* text;
        double value;
    };
    // Case does not matter, m is milli while meg is mega, and letters after the scale are ignored:
    // 822.3PS is 822.3e-12.
    for (const Case& c :
         {Case{"1.434K", 1434}, Case{"4.973p", 4.973e-12}, Case{"15.4m", 0.0154}, Case{"2meg", 2e6},
          Case{"3", 3}, Case{"1e-3", 1e-3}, Case{"822.3PS", 822.3e-12}, Case{"5u", 5e-6},
          Case{"2n", 2e-9}, Case{"1f", 1e-15}, Case{"1g", 1e9}}) {
        std::optional<double> v = spiceNumber(c.text);
        ASSERT_TRUE(v) << c.text;
        // The error is taken relative to the value. With values from 1e-15 to 1e9, an absolute
        // tolerance of 1e-12 would accept nearly anything for the smallest.
        EXPECT_NEAR(*v / c.value, 1, 1e-12) << c.text;
    }
    // A suffix with no number before it gives no value, rather than zero.
    EXPECT_FALSE(spiceNumber("k5"));
}

TEST(TransistorFigures, ComeFromTheModelCard) {
    // The card holds the traps: a comment line with a BF that must not win over the real one,
    // names in mixed case, and capacitances on a continuation line that starts with a plus sign.
    const char* card = "* BF=1 in a comment counts not\n"
                       ".model Q2N5089 NPN(Is=5.911f Bf=1.434K Ne=1.421\n"
                       "+ Cjc=4.017p Mjc=.3174 Cje=4.973p)\n";
    TransistorFigures f = TransistorFigures::fromModelCard(card);
    ASSERT_TRUE(f.beta && f.cje && f.cjc);
    EXPECT_DOUBLE_EQ(*f.beta, 1434);
    EXPECT_DOUBLE_EQ(*f.cje, 4.973e-12);
    EXPECT_DOUBLE_EQ(*f.cjc, 4.017e-12);
}

DesignRecord design(float supply, float hertz, float r1, float r2, float c) {
    DesignRecord d;
    d.supplyVolts = supply;
    d.frequencyHz = hertz;
    d.collectorResistor = r1;
    d.baseResistor = r2;
    // The exact and the rounded resistor are the same here, so rounding explains no deviation
    // unless a case sets baseResistorExact itself.
    d.baseResistorExact = r2;
    d.timingCapacitor = c;
    d.transistorPart = "2N5089";
    return d;
}

// Only the behaviour and the frequency of out1 are set. The other fields keep their defaults, and
// a case that needs more, such as a spread, adds it.
Oscillation steady(double hertz, Behaviour behaviour) {
    Oscillation o;
    o.behaviour = behaviour;
    o.out1.frequency = hertz;
    return o;
}

// The same figures as on the model card above. The two capacitances add up to 8.99 pF, which the
// case with a 10 pF timing capacitor comes close to.
const TransistorFigures figures{1434, 4.973e-12, 4.017e-12};

struct VerdictCase {
    const char* name;
    DesignRecord design;
    Oscillation oscillation;
    Verdict::Kind kind;
    int status;
    const char* summary; // the start of it
    const char* reason;  // a part of it
};

// GoogleTest finds this by the argument's namespace and prints a failing case by its name instead
// of its raw bytes.
void PrintTo(const VerdictCase& c, std::ostream* out) {
    *out << c.name;
}

class Verdicts : public testing::TestWithParam<VerdictCase> {};

TEST_P(Verdicts, SayWhatAndWhy) {
    const VerdictCase& c = GetParam();
    Verdict v = judge(c.design, c.oscillation, figures, 0.028);
    EXPECT_EQ(v.kind, c.kind) << verdictName(v.kind);
    EXPECT_EQ(v.exitStatus(), c.status);
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix. The reason may hold its text anywhere.
    EXPECT_EQ(v.summary.rfind(c.summary, 0), 0u) << v.summary;
    EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Designs, Verdicts,
    testing::Values(
        VerdictCase{"holds", design(9, 20, 9090, 35700, 1e-6f), steady(20.48, Behaviour::Within5),
                    Verdict::Kind::Holds, 0, "holds: 20.48 Hz, 2.4 % above the 20 Hz asked for",
                    "3.9 times R1"},
        VerdictCase{"fast", design(12, 20, 12100, 35700, 1e-6f), steady(22.2, Behaviour::Within15),
                    Verdict::Kind::RunsFast, 3,
                    "runs fast by 11.0 %: 22.2 Hz for the 20 Hz asked for", "below about 4"},
        VerdictCase{"slow at a low supply", design(4, 20, 4020, 35700, 1e-6f),
                    steady(18.6, Behaviour::Off), Verdict::Kind::RunsSlow, 3, "runs slow by 7.0 %",
                    "base-emitter voltage"},
        VerdictCase{"fast by rounding",
                    [] {
                        // R2 / R1 is 4.7 here, so the ratio cannot be the reason. Rounding is:
                        // 56000 is 5.9 % below 59523.8, and 129 Hz is 7.5 % above 120.
                        DesignRecord d = design(12, 120, 12000, 56000, 1e-7f);
                        d.baseResistorExact = 59523.8f;
                        return d;
                    }(),
                    steady(129, Behaviour::Within15), Verdict::Kind::RunsFast, 3,
                    "runs fast by 7.5 %", "lies 5.9 % below the exact one"},
        VerdictCase{"latches", design(9, 1000, 9100, 6800, 1e-7f), Oscillation{},
                    Verdict::Kind::DoesNotOscillate, 4, "does not oscillate", "latches"},
        VerdictCase{"too small a capacitor", design(9, 5e6f, 9090, 14300, 1e-11f), Oscillation{},
                    Verdict::Kind::DoesNotOscillate, 4, "does not oscillate",
                    "own junction capacitances"},
        VerdictCase{"near beta", design(9, 0.001f, 9090, 7.15e6f, 1e-4f),
                    [] {
                        // The frequency is 30 % too high as well, but the verdict has to be
                        // Erratic and not RunsFast. R2 / R1 is about 787, more than half the beta
                        // of 1434.
                        Oscillation o = steady(0.0013, Behaviour::Erratic);
                        o.spread = 0.3;
                        return o;
                    }(),
                    Verdict::Kind::Erratic, 3, "erratic: it switches, but its periods differ",
                    "no longer saturates"}),
    [](const testing::TestParamInfo<VerdictCase>& info) {
        std::string name = info.param.name;
        // Spaces are the only characters replaced, so a case name may otherwise hold just letters,
        // digits and underscores.
        for (char& ch : name) {
            if (ch == ' ') {
                ch = '_';
            }
        }
        return name;
    });

TEST(RuleFrequency, IsTheDesignRuleOnTheRoundedValues) {
    // The expected value is 1 / (1.4 * 35700 * 1e-6) = 20.008, not the 20 Hz that was asked for.
    EXPECT_NEAR(ruleFrequency(design(9, 20, 9090, 35700, 1e-6f)), 20.008, 0.001);
}

TEST(Texts, CarryTheirUnits) {
    // The prefix is chosen to leave a number of at least 1, and trailing zeros are dropped: 4700
    // becomes 4.7 kHz and 0.028 becomes 28 mV.
    EXPECT_EQ(frequencyText(20.4814), "20.48 Hz");
    EXPECT_EQ(frequencyText(4700), "4.7 kHz");
    EXPECT_EQ(frequencyText(2.2e6), "2.2 MHz");
    EXPECT_EQ(valueText(0.028, "V"), "28 mV");
    EXPECT_EQ(valueText(8.99e-12, "F"), "8.99 pF");
    EXPECT_EQ(valueText(9, "V"), "9 V");
}

} // namespace
} // namespace molveran
