#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

// One IEC 60063 series of preferred resistor values and the table file that holds it.
struct StandardSeries {
    std::string_view name;           // "E96"
    std::string_view fileName;       // "1RESARY.DAT"
    int digits;                      // significant digits of the base values
    std::span<const int> baseValues; // one decade, as whole numbers of `digits` digits

    // Every value of the series from 10 ohms through 10 megohms inclusive, ascending, each the
    // double nearest to its decimal value.
    std::vector<double> values() const;
};

// The three tables: E96 for 1 %, E24 for 5 %, E12 for 10 %.
std::span<const StandardSeries> standardSeries();

// The bytes of a table file: each value as an 8-byte little-endian IEEE double, no header.
std::string tableFileBytes(std::span<const double> values);

// Writes the three table files into an existing directory. Returns an empty text on success,
// otherwise what went wrong.
std::string writeTableFiles(const std::filesystem::path& directory);

} // namespace molveran
