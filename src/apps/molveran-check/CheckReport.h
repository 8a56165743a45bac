#pragma once

#include "design/DesignRecord.h"
#include "simulate/Oscillation.h"
#include "simulate/SpiceSimulator.h"
#include "simulate/Verdict.h"

#include <array>
#include <map>
#include <optional>
#include <string>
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
    std::optional<std::string> plotFile; // where the plot was written
    std::optional<std::string> logFile;  // where ngspice's output went
};

// The report for a person: the parts list, the ratio, the frequencies, the simulated figures at
// both outputs, the verdict and why.
std::string reportText(const CheckReport& result);

// The same as one JSON object, for scripts.
std::string reportJson(const CheckReport& result);

} // namespace molveran
