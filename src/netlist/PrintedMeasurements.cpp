/*
 * Picks measurement results out of printed simulator output, line by line: a line counts only if
 * its second word is a lone "=", and the third word then decides between value, failure and
 * neither.
 */
#include "netlist/PrintedMeasurements.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <string_view>

namespace molveran {

PrintedMeasurements readPrintedMeasurements(std::string_view output) {
    PrintedMeasurements printed;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string_view::npos) {
            end = output.size();
        }
        const std::string_view line = output.substr(start, end - start);
        // For a last line without a line end this is one past the size, which still ends the loop.
        start = end + 1;
        // The first three words of the line, split at white space.
        std::string_view words[3];
        std::size_t count = 0;
        std::size_t at = 0;
        while (count < 3) {
            while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at]))) {
                ++at;
            }
            if (at == line.size()) {
                break;
            }
            const std::size_t from = at;
            while (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at]))) {
                ++at;
            }
            words[count++] = line.substr(from, at - from);
        }
        if (count < 3 || words[1] != "=") {
            continue;
        }
        const std::string name(words[0]);
        // A copy, because strtod needs the terminating null that a view lacks.
        const std::string value(words[2]);
        if (value == "failed") {
            printed.failed.push_back(name);
            continue;
        }
        char* stop = nullptr;
        const double number = std::strtod(value.c_str(), &stop);
        // The whole word must be a number: "12" is kept, "12Hz" is dropped without counting as
        // failed. A repeated name keeps its last value.
        if (stop != value.c_str() && *stop == '\0') {
            printed.values[name] = number;
        }
    }
    return printed;
}

} // namespace molveran
