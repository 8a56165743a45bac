#pragma once

// The measurements that ngspice prints in batch mode ("frequency = 2.00e+01"); a measurement
// that failed ("frequency = failed") is left out.

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>

namespace molveran::test {

inline std::map<std::string, double> measurements(const std::string& output) {
    std::map<std::string, double> values;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name;
        std::string equals;
        std::string value;
        if (!(words >> name >> equals >> value) || equals != "=") {
            continue;
        }
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        if (end != value.c_str() && *end == '\0') {
            values[name] = number;
        }
    }
    return values;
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
