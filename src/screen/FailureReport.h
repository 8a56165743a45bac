#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace molveran {

// Where a fatal error arose in the screen services themselves: the calling file and line, taken
// as a default argument. (The compiler built-ins serve where std::source_location is missing
// from a library.) Failures that a user can meet have named addresses instead.
struct SourceSite {
    const char* file = "";
    unsigned line = 0;

    static constexpr SourceSite current(const char* file = __builtin_FILE(),
                                        unsigned line = __builtin_LINE()) {
        return {file, line};
    }
};

// The address of the report of a typed number that cannot be read ("Overflow", "Type
// mismatch"); the reports have always shown this one.
constexpr std::uint32_t numberErrorAddress = 0x505E01E6;

// An address as the report shows it: two groups of four hexadecimal digits, "8394:0024".
std::string addressText(std::uint32_t address);

// The address of a source site: a hash of the file's own name, and the line.
std::uint32_t addressOf(const SourceSite& where);

// The first line of a fatal error report: "File not found in module MOLVERAN at address
// 4E2D:000F".
std::string fatalReportLine(std::string_view text, std::uint32_t address);

} // namespace molveran
