#pragma once

// The measurements that ngspice prints in batch mode ("frequency = 2.00e+01"); a measurement
// that failed ("frequency = failed") is left out.

#include "netlist/PrintedMeasurements.h"

#include <map>
#include <optional>
#include <string>

namespace molveran::test {

inline std::map<std::string, double> measurements(const std::string& output) {
    return readPrintedMeasurements(output).values;
}

inline std::optional<double> measurement(const std::map<std::string, double>& values,
                                         const std::string& name) {
    auto it = values.find(name);
    if (it == values.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace molveran::test
