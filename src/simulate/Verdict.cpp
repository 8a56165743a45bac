/*
 * Turns a design and its simulated behaviour into a verdict: a kind, a one-line summary and a
 * likely reason. The simulation alone decides the kind in judge, while the rules of thumb only
 * choose the wording of the reason. The same thresholds also serve expectation, which predicts the
 * outcome before a simulation, so changing one shifts both the predictions and the explanations.
 * Runs that stopped early go through unfinished instead, and the text helpers near the middle
 * format the numbers for these messages.
 */
#include "simulate/Verdict.h"

#include "netlist/ModelCard.h"
#include "netlist/NetlistWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace molveran {

namespace {

// Below about this R2/R1 the circuit latches with both transistors on; below about the second
// a collector has not returned to the supply when the other side switches (see the README,
// "Where the designs hold").
constexpr double latchRatio = 1.5;
constexpr double fastRatio = 4;
// At this supply and below, the base-emitter voltage is a large share of it.
constexpr double lowSupply = 5;
// From this share of beta on, R2 "nears beta times R1" and the on transistor stops saturating.
constexpr double betaShare = 0.2;

// The pattern must take exactly one double. Output longer than 63 characters is cut off.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Two significant digits below 10 and three from there on: 3.456 gives "3.5" and 12.34 gives
// "12.3".
std::string ratioText(double ratio) {
    return format(ratio < 10 ? "%.2g" : "%.3g", ratio);
}

// The figures the reason helpers share, converted once by judge. An empty optional means that the
// model card gave no such figure, and the helper that needs it then offers no reason.
struct Facts {
    double ratio;
    double supply; // magnitude
    double capacitor;
    std::optional<double> beta;
    std::optional<double> ownCapacitance; // CJE + CJC
};

// The timing capacitor is close to the transistors' own capacitances.
std::optional<std::string> smallCapacitor(const Facts& f) {
    // Twice the junction capacitance still counts as close: with 9 pF of its own, a timing
    // capacitor of 18 pF gets this reason and one of 19 pF does not.
    if (!f.ownCapacitance || f.capacitor > 2 * *f.ownCapacitance) {
        return std::nullopt;
    }
    return "the timing capacitors (" + valueText(f.capacitor, "F") +
           ") are close to the transistors' own junction capacitances (" +
           valueText(*f.ownCapacitance, "F") + " at the base)";
}

std::optional<std::string> nearBeta(const Facts& f) {
    // With a beta of 200 the limit is a ratio of 40, and a ratio of exactly 40 already gives the
    // reason.
    if (!f.beta || f.ratio < betaShare * *f.beta) {
        return std::nullopt;
    }
    return "R2 is " + ratioText(f.ratio) + " times R1, near the transistors' current gain (" +
           format("%.0f", *f.beta) + "): the transistor that should be on no longer saturates";
}

// The standard values alone move the frequency, by the design rule, in the same direction and
// by most of what the simulation shows.
std::optional<std::string> rounding(const DesignRecord& design, double deviationPercent) {
    const double rule = ruleFrequency(design);
    const double ruleDeviation = 100 * (rule / design.frequencyHz - 1);
    // Three tests must pass: the rule's own shift is at least 2 %, it has the same sign as the
    // simulated one, and it is at least half as large. For a simulated +6 %, a rule shift of +4 %
    // is accepted, while +2.5 % is too small to explain it.
    if (std::abs(ruleDeviation) < 2 || (ruleDeviation > 0) != (deviationPercent > 0) ||
        std::abs(ruleDeviation) < std::abs(deviationPercent) / 2) {
        return std::nullopt;
    }
    // A resistor below the exact value raises the frequency and one above lowers it, so the
    // direction named here is opposite to that of the deviation.
    return "the standard value of R2 and R3 (" + valueText(design.baseResistor, "Ω") + ") lies " +
           format("%.1f", std::abs(100 * (design.baseResistor / design.baseResistorExact - 1))) +
           (design.baseResistor < design.baseResistorExact ? " % below" : " % above") +
           " the exact one, so even the design rule gives " + frequencyText(rule);
}

std::string ratioClause(const Facts& f) {
    return "R2 is " + ratioText(f.ratio) + " times R1";
}

} // namespace

// The rules in this file manage without a missing figure: an empty beta counts as saturating, and
// without both capacitances the capacitor test is dropped.
TransistorFigures TransistorFigures::fromModelCard(std::string_view card) {
    return TransistorFigures{ModelCard::parameter(card, "bf"), ModelCard::parameter(card, "cje"),
                             ModelCard::parameter(card, "cjc")};
}

// Works from the rounded resistor that is actually fitted, not the exact one. With 47 kΩ and 1 µF
// it gives 0.7143 / 0.047, about 15.2 Hz.
double ruleFrequency(const DesignRecord& design) {
    // The program's timingConstant, the single-precision number nearest to 5/7.
    constexpr float timingConstant = 5.0f / 7.0f;
    return static_cast<double>(timingConstant) /
           (static_cast<double>(design.baseResistor) * static_cast<double>(design.timingCapacitor));
}

// The unit is picked before rounding, so 999.96 Hz prints as "1000 Hz" and not as "1 kHz".
std::string frequencyText(double hertz) {
    if (hertz >= 1e6) {
        return format("%.4g", hertz / 1e6) + " MHz";
    }
    if (hertz >= 1e3) {
        return format("%.4g", hertz / 1e3) + " kHz";
    }
    return format("%.4g", hertz) + " Hz";
}

// The prefix is chosen from the magnitude and the sign stays with the number, so negative PNP
// voltages print properly. Zero takes no prefix, and values under the smallest prefix are still
// given in p.
std::string valueText(double value, std::string_view unit) {
    struct Prefix {
        double scale;
        const char* name;
    };
    static constexpr Prefix prefixes[] = {{1e6, "M"},  {1e3, "k"},  {1, ""},     {1e-3, "m"},
                                          {1e-6, "µ"}, {1e-9, "n"}, {1e-12, "p"}};
    const double magnitude = std::abs(value);
    Prefix chosen{1, ""};
    if (magnitude > 0) {
        chosen = prefixes[std::size(prefixes) - 1];
        for (const Prefix& p : prefixes) {
            // The limit lies just under each scale because three digits would round up to 1000
            // there. 999.6 Ω therefore becomes "1 kΩ"; with a limit of exactly 1000 it would print
            // as "1e+03 Ω".
            if (magnitude >= p.scale * 0.9995) {
                chosen = p;
                break;
            }
        }
    }
    return format("%.3g", value / chosen.scale) + " " + chosen.name + std::string(unit);
}

std::string_view verdictName(Verdict::Kind kind) {
    switch (kind) {
    case Verdict::Kind::Holds:
        return "holds";
    case Verdict::Kind::RunsFast:
        return "runs fast";
    case Verdict::Kind::RunsSlow:
        return "runs slow";
    case Verdict::Kind::Erratic:
        return "erratic";
    case Verdict::Kind::DidNotFinish:
        return "did not finish";
    // Leaves the switch for the return at the end, which also gives the function a result for a
    // value outside the enum.
    case Verdict::Kind::DoesNotOscillate:
        break;
    }
    return "does not oscillate";
}

int Verdict::exitStatus() const {
    switch (kind) {
    case Kind::Holds:
        return 0;
    case Kind::DoesNotOscillate:
        return 4;
    case Kind::DidNotFinish:
        return 5;
    // Covers RunsFast, RunsSlow and Erratic. A kind added to the enum would also report 3 until it
    // gets its own case.
    default:
        return 3;
    }
}

// The tests run from worst to best, so a design that fails several gets the most severe
// expectation. R2/R1 of 47 with a beta of 200 passes the ratio limits but exceeds 0.2 x 200 = 40,
// and is therefore expected to run off its frequency.
Expectation expectation(const DesignRecord& design, const TransistorFigures& transistor) {
    const double ratio =
        static_cast<double>(design.baseResistor) / static_cast<double>(design.collectorResistor);
    // The same limit as in smallCapacitor; the two have to change together, or the prediction and
    // the reason given later would disagree.
    const bool small = transistor.cje && transistor.cjc &&
                       design.timingCapacitor <= 2 * (*transistor.cje + *transistor.cjc);
    if (ratio < latchRatio || small) {
        return Expectation::DoesNotOscillate;
    }
    const bool saturates = !transistor.beta || ratio < betaShare * *transistor.beta;
    if (ratio < fastRatio || std::abs(design.supplyVolts) <= lowSupply || !saturates) {
        return Expectation::Off;
    }
    return Expectation::Holds;
}

Verdict unfinished(const DesignRecord& design, const SimulationRun& run,
                   std::chrono::milliseconds limit) {
    const double period = 1 / static_cast<double>(design.frequencyHz);
    // Progress in designed periods, taken from the last simulated time: 0.05 s at 50 Hz is 2.5
    // periods. A run that stopped before its first sample counts as 0.
    const double reached = run.traces.time.empty() ? 0 : run.traces.time.back() / period;
    const std::string periods = format(reached < 10 ? "%.1f" : "%.0f", reached) + " of the " +
                                std::to_string(NetlistWriter::periods) + " periods";
    Verdict v;
    v.kind = Verdict::Kind::DidNotFinish;
    // Only running out of clock time is told apart here; any other end is worded as reaching the
    // work limit. The deviation stays empty in both cases, as no frequency was settled.
    if (run.end == RunEnd::OverTime) {
        v.summary = "did not finish: the simulation took longer than " +
                    format("%g", static_cast<double>(limit.count()) / 1000) + " s";
        v.reason = "it stopped after " + periods +
                   " it simulates; a machine busy with other work slows it down, and "
                   "--time-limit gives it longer";
        return v;
    }
    v.summary =
        "did not finish: the simulation reached " + periods + " within the work a check may do";
    v.reason =
        "ngspice needed about " +
        format("%.0f", reached > 0 ? static_cast<double>(run.traces.time.size()) / reached : 0) +
        " time steps a period, where a clean oscillation at the designed frequency "
        "takes a few hundred: the transistors switch far more often than designed, or not "
        "cleanly, and what the circuit settles to cannot be told in time";
    return v;
}

Verdict judge(const DesignRecord& design, const Oscillation& oscillation,
              const TransistorFigures& transistor, double finalOut1Volts) {
    Facts f;
    f.ratio =
        static_cast<double>(design.baseResistor) / static_cast<double>(design.collectorResistor);
    f.supply = std::abs(static_cast<double>(design.supplyVolts));
    f.capacitor = design.timingCapacitor;
    f.beta = transistor.beta;
    // Both capacitances are needed, since a sum with one of them missing would understate the
    // total and could hide the reason.
    if (transistor.cje && transistor.cjc) {
        f.ownCapacitance = *transistor.cje + *transistor.cjc;
    }
    const double hertz = design.frequencyHz;
    const std::string asked = frequencyText(hertz) + " asked for";

    Verdict v;
    // Set before the kind is chosen because the steady cases below read it. For 20 Hz asked and
    // 20.48 Hz measured it is 2.4. Without oscillation it stays empty even if a frequency was
    // reported.
    if (std::optional<double> measured = oscillation.frequency();
        measured && oscillation.behaviour != Behaviour::NoOscillation) {
        v.deviationPercent = 100 * (*measured / hertz - 1);
    }

    switch (oscillation.behaviour) {
    case Behaviour::NoOscillation: {
        v.kind = Verdict::Kind::DoesNotOscillate;
        v.summary = "does not oscillate: Out #1 stops switching and stays at " +
                    valueText(finalOut1Volts, "V");
        // The first matching cause wins. Latching comes first because a low R2/R1 is enough by
        // itself to stop the circuit; the last branch admits that the rules and the simulation
        // disagree.
        if (f.ratio < latchRatio) {
            v.reason = ratioClause(f) +
                       ", below about 1.5: the current through R2 and R3 holds both transistors "
                       "on, and the circuit latches";
        } else if (auto small = smallCapacitor(f)) {
            v.reason = *small + ", so one side cannot switch the other off";
        } else if (auto beta = nearBeta(f)) {
            v.reason = *beta;
        } else {
            v.reason = ratioClause(f) +
                       ", which should oscillate by the rules of thumb; the simulation says it "
                       "does not";
        }
        break;
    }
    case Behaviour::Erratic: {
        v.kind = Verdict::Kind::Erratic;
        // A spread above 0.05 is named as the cause, so 0.12 reads "differ by 12 %"; at or below
        // that the unsettled swing is given instead.
        v.summary = oscillation.spread > 0.05
                        ? "erratic: it switches, but its periods differ by " +
                              format("%.0f", 100 * oscillation.spread) + " %"
                        : "erratic: it switches, but its swing has not settled";
        if (auto beta = nearBeta(f)) {
            v.reason = *beta;
        } else if (auto small = smallCapacitor(f)) {
            v.reason = *small;
        } else {
            v.reason = ratioClause(f) + "; the simulation shows no steady oscillation";
        }
        break;
    }
    case Behaviour::Within5:
    case Behaviour::Within15:
    case Behaviour::Off: {
        const double deviation = v.deviationPercent.value_or(0);
        // The three steady behaviours must come with a measured frequency, because it is
        // dereferenced here without a test.
        const std::string measured = frequencyText(*oscillation.frequency());
        const std::string by = format("%.1f", std::abs(deviation)) + " %";
        if (oscillation.behaviour == Behaviour::Within5) {
            v.kind = Verdict::Kind::Holds;
            v.summary = "holds: " + measured + ", " + by + (deviation >= 0 ? " above" : " below") +
                        " the " + asked;
            v.reason = ratioClause(f) +
                       ": each collector returns to the supply before the other side switches, "
                       "and the transistor that is on saturates";
            break;
        }
        // Within15 and Off are worded alike: the sign of the deviation alone decides between fast
        // and slow.
        const bool fast = deviation > 0;
        v.kind = fast ? Verdict::Kind::RunsFast : Verdict::Kind::RunsSlow;
        v.summary = std::string(fast ? "runs fast" : "runs slow") + " by " + by + ": " + measured +
                    " for the " + asked;
        // Each of the first two reasons explains one direction only, so it is tied to the sign: a
        // low ratio shortens the half periods, a low supply lengthens them. The remaining reasons
        // do not test the direction here, though rounding compares the signs itself.
        if (fast && f.ratio < fastRatio) {
            v.reason = ratioClause(f) +
                       ", below about 4: a collector has not returned to the supply when the "
                       "other side switches, so each half period ends early";
        } else if (!fast && f.supply <= lowSupply) {
            v.reason = "at " + valueText(f.supply, "V") +
                       " the base-emitter voltage (about 0.6 V) is a large share of the supply, "
                       "so each half period lasts longer";
        } else if (auto small = smallCapacitor(f)) {
            v.reason = *small;
        } else if (auto beta = nearBeta(f)) {
            v.reason = *beta;
        } else if (auto rounded = rounding(design, deviation)) {
            v.reason = *rounded;
        } else {
            v.reason = ratioClause(f) + "; the rules of thumb give no reason for the difference";
        }
        break;
    }
    }
    return v;
}

} // namespace molveran
