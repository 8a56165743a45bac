#pragma once

#include "design/DesignRecord.h"
#include "netlist/ModelCard.h"
#include "simulate/DesignCheck.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace molveran {

// How the circuits of a spread are built from a design.
struct SpreadSettings {
    int builds = 200;
    double capacitorTolerance = 10; // percent: each timing capacitor within it
    std::uint64_t seed = 1;         // the same seed draws the same parts
    int jobs = 0;                   // simulations at once; 0: one for each processor
};

// The parts of one circuit as built, each as a factor of its design value: R1 to R4 within the
// resistors' tolerance class, C1 and C2 within the capacitors' tolerance, the current gain of
// Q1 and Q2 over the transistor's range.
struct BuildParts {
    static constexpr int count = 8;
    static constexpr const char* names[count] = {"R1", "R2", "R3", "R4", "C1", "C2", "Q1", "Q2"};
    double factor[count] = {1, 1, 1, 1, 1, 1, 1, 1};
};

// The resistors' tolerance class of a design: its table's (1, 5 or 10 percent).
double resistorTolerance(const DesignRecord& design);

// The parts of every build: each resistor and capacitor uniformly within its tolerance, each
// transistor's gain uniformly on a logarithmic scale over its range (the design's card stands
// for a part in the middle of the range, at its geometric mean). The random numbers are the
// seed's alone, the same on every machine (64-bit Mersenne Twister, 53 bits a draw).
std::vector<BuildParts> drawBuilds(const DesignRecord& design, const GainRange& gain,
                                   const SpreadSettings& settings);

// The check of one build: its netlist with the parts' values, the two transistors as two
// models of their own.
CheckRequest buildRequest(const DesignRecord& design, const std::string& modelCard,
                          const BuildParts& parts, int number);

// Where the frequencies of real builds land.
struct SpreadResult {
    SpreadSettings settings;
    double resistorTolerance = 0; // percent
    GainRange gain;
    int builds = 0;
    int oscillating = 0; // that switch steadily or not (erratic included)
    int within5 = 0;     // that oscillate within 5 % of the frequency asked for
    int within15 = 0;
    int unfinished = 0;              // whose simulation did not finish or failed
    std::vector<double> frequencies; // hertz, of the builds that oscillate, ascending
    std::optional<double> low;       // 5th percentile of the frequencies
    std::optional<double> median;
    std::optional<double> high; // 95th percentile
    // The part whose spread moves the frequency most, and by how much: the standard deviation
    // of the frequency (percent of the asked one) that its spread alone accounts for, from a
    // least-squares fit of the frequencies on the factors of all parts.
    std::optional<std::string> strongestPart;
    double strongestShare = 0;
};

// Builds and simulates the design's circuits with real parts; nothing when the card gives no
// range of the gain (the reason then in `why`).
std::optional<SpreadResult> spreadOf(const DesignRecord& design, const std::string& modelCard,
                                     const SpreadSettings& settings, std::string& why,
                                     CheckLimits limits = {});

// The value at share p (0 to 1) of ascending values, between the two nearest ranks.
double percentile(const std::vector<double>& ascending, double p);

} // namespace molveran
