#pragma once

#include "design/DesignRecord.h"
#include "netlist/ModelCard.h"
#include "simulate/Oscillation.h"
#include "simulate/SimulationRun.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// The transistor figures that explain a design's behaviour, from its model card.
struct TransistorFigures {
    std::optional<double> beta; // forward current gain (BF)
    std::optional<double> cje;  // base-emitter junction capacitance, farads (CJE)
    std::optional<double> cjc;  // base-collector junction capacitance, farads (CJC)

    // Reads them from the text of a SPICE model card ("Bf=1.434K", "Cje=4.973p").
    static TransistorFigures fromModelCard(std::string_view card);
};

// The frequency the rounded values give by the rule the program designs with,
// f = timingConstant / (R2 C): one over about 1.4 R2 C.
double ruleFrequency(const DesignRecord& design);

// What a builder of the design gets, in words.
struct Verdict {
    enum class Kind { Holds, RunsFast, RunsSlow, Erratic, DoesNotOscillate, DidNotFinish };

    Kind kind = Kind::DoesNotOscillate;
    std::optional<double> deviationPercent; // measured over designed frequency, less one
    std::string summary;                    // "holds: 20.48 Hz, 2.4 % above the 20 Hz asked for"
    std::string reason;                     // why, as far as the circuit's rules of thumb tell

    // The exit status that says it: 0 holds, 3 runs fast, slow or erratically, 4 does not
    // oscillate, 5 the simulation did not finish.
    int exitStatus() const;
};

// The name of a kind for scripts: "holds", "runs fast", "runs slow", "erratic",
// "does not oscillate", "did not finish".
std::string_view verdictName(Verdict::Kind kind);

// What the rules of thumb (the ones the verdicts' reasons give) expect of a design before it
// is simulated: that it holds, that it oscillates off its frequency, or that it does not
// oscillate at all.
enum class Expectation { Holds, Off, DoesNotOscillate };
Expectation expectation(const DesignRecord& design, const TransistorFigures& transistor);

// The verdict on a computed design (supplyVolts as entered, negative for PNP) from its
// simulated run.
Verdict judge(const DesignRecord& design, const Oscillation& oscillation,
              const TransistorFigures& transistor, double finalOut1Volts);

// The verdict on a run that was stopped before its end for needing more work than a check may
// do (RunEnd::OverBudget) or for taking longer on the clock than `limit` (RunEnd::OverTime).
Verdict unfinished(const DesignRecord& design, const SimulationRun& run,
                   std::chrono::milliseconds limit);

// A frequency in hertz with four significant digits and its unit: "20.48 Hz", "4.7 kHz".
std::string frequencyText(double hertz);
// A value with three significant digits (trailing zeros removed) and the unit after a blank.
std::string valueText(double value, std::string_view unit);

} // namespace molveran
