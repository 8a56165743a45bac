#pragma once

#include "simulate/SimulationRun.h"

#include <optional>
#include <string_view>
#include <vector>

namespace molveran {

// How a simulated design behaves, judged from the second half of its run (periods 20 to 40 of
// the designed frequency), Out #1 deciding:
enum class Behaviour {
    Within5,       // steady oscillation within 5 % of the designed frequency
    Within15,      // steady, within 15 %
    Off,           // steady, further away
    Erratic,       // it switches, but the periods differ by more than 5 % or the swing changes
    NoOscillation, // Out #1 stops switching
};

// The name used in tables and scripts: "within 5 %", ..., "no oscillation".
std::string_view behaviourName(Behaviour behaviour);

// The figures of one output over the second half of the run.
struct OutputFigures {
    std::optional<double> frequency; // hertz: one over the median period between turn-on edges
    std::optional<double> duty;      // percent of a period the output stands away from ground
    double swing = 0;                // peak-to-peak volts over the last ten periods
};

struct Oscillation {
    Behaviour behaviour = Behaviour::NoOscillation;
    OutputFigures out1; // Out #1 (Q2's collector): away from ground while Q2 is off
    OutputFigures out2; // Out #2 (Q1's collector)
    // The times Q2 and Q1 turn on in the second half of the run: where Out #1, and Out #2,
    // crosses half the supply towards ground.
    std::vector<double> q2On;
    std::vector<double> q1On;
    double spread = 0;     // (longest - shortest period) / median period at Out #1
    double earlySwing = 0; // peak-to-peak volts at Out #1 over periods 20 to 30
    bool swingSettled = false;

    // The measured frequency (Out #1's), when the circuit switches at all.
    std::optional<double> frequency() const { return out1.frequency; }
};

// The edges where v crosses level: falling ones (from above to at or below it) or rising ones,
// each timed by straight-line interpolation between the two points around it, the first
// `limit` of them, as ngspice's WHEN measurement finds them.
std::vector<double> crossings(const std::vector<double>& time, const std::vector<double>& v,
                              double level, bool falling, std::size_t limit);

// Judges the run of a design with this supply (negative for PNP) and designed frequency,
// simulated for NetlistWriter::periods periods, or stopped early at rest (RunEnd::Latched: no
// oscillation, the swings over the periods it stood still). Edge times are taken to six significant
// digits, as ngspice reports its measurements.
Oscillation analyse(const SimulationRun& run, double supply, double hertz);

} // namespace molveran
