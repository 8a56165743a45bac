#pragma once

#include "design/DesignRecord.h"
#include "simulate/Oscillation.h"
#include "simulate/Spread.h"
#include "simulate/Suggestions.h"
#include "simulate/Verdict.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

// Everything molveran-check found out about one design.
struct CheckReport {
    std::array<std::string, 4> answers;
    DesignRecord design;                               // computed: supplyVolts as entered
    std::vector<std::string> partsList;                // as the program shows it
    double ruleHertz = 0;                              // the rounded values by the design rule
    std::map<std::string, double> netlistMeasurements; // the netlist's own, as ngspice prints them
    Oscillation oscillation;
    Verdict verdict;
    std::optional<SpreadResult> spread;     // with --spread
    std::optional<Suggestions> suggestions; // where the design does not hold
    std::optional<std::string> plotFile;    // where the plot was written
    std::optional<std::string> logFile;     // where ngspice's output went
};

// The report for a person in two parts, so that a plot shown between them leaves the verdict
// last on the screen: what was found (the design, the parts list, the ratio, the frequencies,
// the simulated figures at both outputs), then the conclusion (the verdict, why, and where the
// plot went). Lines longer than `width` columns are wrapped at words (0: not wrapped),
// continued under their text.
std::string reportFindings(const CheckReport& result, int width);
std::string reportConclusion(const CheckReport& result, int width);
// Both, one after the other.
std::string reportText(const CheckReport& result, int width = 0);

// Text wrapped at its blanks so that no line reaches column `width` (the last is left free, as
// a terminal would otherwise wrap before the line end); the lines after the first start with
// `indent` blanks. A word longer than the room stands alone on its line.
std::string wrapped(std::string_view text, int width, int indent);

// The same as one JSON object, for scripts.
std::string reportJson(const CheckReport& result);

} // namespace molveran
