/*
 * Builds the standard resistor tables and writes them as raw binary files. Each series holds one
 * decade of whole-number base values; values() scales it over six decades, tableFileBytes() turns
 * the doubles into bytes, and writeTableFiles() does both for each series in turn.
 */
#include "StandardSeries.h"

#include <array>
#include <bit>
#include <charconv>
#include <fstream>
#include <system_error>

namespace molveran {

namespace {

// IEC 60063 base values of one decade.
constexpr std::array<int, 12> e12 = {10, 12, 15, 18, 22, 27, 33, 39, 47, 56, 68, 82};

constexpr std::array<int, 24> e24 = {10, 11, 12, 13, 15, 16, 18, 20, 22, 24, 27, 30,
                                     33, 36, 39, 43, 47, 51, 56, 62, 68, 75, 82, 91};

constexpr std::array<int, 96> e96 = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

// The spans point at the static arrays above, so copies of an entry stay valid for the whole run.
constexpr std::array<StandardSeries, 3> series = {{
    {"E96", "1RESARY.DAT", 3, e96},
    {"E24", "5RESARY.DAT", 2, e24},
    {"E12", "10RESARY.DAT", 2, e12},
}};

// The lowest decade starts at 10 ohms (10^1), the table ends with 10 megohms (10^7).
constexpr int firstDecade = 1;
constexpr int lastDecade = 7;

// The double nearest to base x 10^exponent, read from its decimal text so that the rounding is
// the correctly rounded conversion of the decimal value.
double decimalValue(int base, int exponent) {
    // For example, 102 and -1 give "102e-1", which is read as 10.2.
    std::string text = std::to_string(base) + "e" + std::to_string(exponent);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

std::vector<double> StandardSeries::values() const {
    std::vector<double> out;
    for (int decade = firstDecade; decade < lastDecade; ++decade) {
        for (int base : baseValues) {
            // digits - 1 makes up for the length of the base value: in decade 1, E96 has 100 x
            // 10^-1 and E24 has 10 x 10^0, both 10 ohms.
            out.push_back(decimalValue(base, decade - (digits - 1)));
        }
    }
    // The loop stops before lastDecade, which adds only its first value, so E96 has 6 x 96 + 1 =
    // 577 entries.
    out.push_back(decimalValue(baseValues.front(), lastDecade - (digits - 1)));
    return out;
}

std::span<const StandardSeries> standardSeries() {
    return series;
}

std::string tableFileBytes(std::span<const double> values) {
    std::string bytes;
    bytes.reserve(values.size() * 8);
    for (double v : values) {
        auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) {
            // Shifting the integer gives the same byte order on any host: 10.0 is
            // 0x4024000000000000 and becomes six zero bytes, then 24 40.
            bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
        }
    }
    return bytes;
}

std::string writeTableFiles(const std::filesystem::path& directory) {
    std::error_code ec;
    // With ec, a failed lookup returns false instead of throwing.
    if (!std::filesystem::is_directory(directory, ec)) {
        return "not a directory: " + directory.string();
    }
    for (const StandardSeries& s : standardSeries()) {
        std::filesystem::path file = directory / s.fileName;
        std::vector<double> values = s.values();
        std::string bytes = tableFileBytes(values);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so the test below also catches late write errors. A failure
        // leaves the files already written in place.
        out.close();
        if (!out) {
            return "cannot write " + file.string();
        }
    }
    return {};
}

} // namespace molveran
