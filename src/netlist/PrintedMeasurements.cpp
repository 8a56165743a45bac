/*
 * Picks measurement results out of simulator output by shape: a line counts only if its second
 * blank-separated word is a lone equals sign, and words after the third are ignored.
 */
#include "netlist/PrintedMeasurements.h"

#include <cstdlib>
#include <sstream>

namespace molveran {

PrintedMeasurements readPrintedMeasurements(std::string_view output) {
    PrintedMeasurements printed;
    std::istringstream lines{std::string(output)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string name;
        std::string equals;
        std::string value;
        if (!(words >> name >> equals >> value) || equals != "=") {
            continue;
        }
        if (value == "failed") {
            printed.failed.push_back(name);
            continue;
        }
        char* end = nullptr;
        const double number = std::strtod(value.c_str(), &end);
        // The whole word must be a number; otherwise the line is dropped without being listed as
        // failed.
        if (end != value.c_str() && *end == '\0') {
            printed.values[name] = number;
        }
    }
    return printed;
}

} // namespace molveran
