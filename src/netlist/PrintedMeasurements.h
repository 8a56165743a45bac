#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

// The results of the netlist's measurements as ngspice prints them, one a line
// ("frequency = 2.04814e+01", or "frequency = failed", with more words after the value for some
// kinds).
struct PrintedMeasurements {
    std::map<std::string, double> values; // those that succeeded, by name
    std::vector<std::string> failed;      // the names of those that failed
};

PrintedMeasurements readPrintedMeasurements(std::string_view output);

} // namespace molveran
