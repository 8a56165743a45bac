/*
 * Holds the resistor table files to the generator and to the numbers they must contain. Each entry
 * of standardSeries() supplies a file name and its values, which tableFileBytes() turns into the
 * expected bytes. Files are read back whole and compared byte for byte, or decoded into doubles by
 * a reader that shares no code with the generator. The remaining tests pin the values, names and
 * byte layout by literals, so that an error made in both the generator and the files still shows.
 */
#include "StandardSeries.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace molveran {
namespace {

// A file that cannot be opened records a failure and gives an empty string. The check is an EXPECT
// because ASSERT needs a function that returns void.
std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << file;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Drops a tail shorter than eight bytes, so a caller that cares about the length has to check it
// separately.
std::vector<double> decode(const std::string& bytes) {
    std::vector<double> values;
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) {
            // Byte 7 goes in first and ends up highest: 00 00 00 00 00 00 F0 3F becomes
            // 0x3FF0000000000000, which is 1.0. Without the cast, a signed char such as F0 would
            // extend its sign over the higher bits.
            bits = (bits << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        }
        values.push_back(std::bit_cast<double>(bits));
    }
    return values;
}

const StandardSeries& seriesOf(std::string_view name) {
    for (const StandardSeries& s : standardSeries()) {
        if (s.name == name) {
            return s;
        }
    }
    throw std::out_of_range(std::string(name));
}

TEST(TableFiles, TheCommittedFilesAreWhatTheGeneratorWrites) {
    for (const StandardSeries& s : standardSeries()) {
        SCOPED_TRACE(s.fileName);
        std::string expected = tableFileBytes(s.values());
        EXPECT_EQ(fileBytes(std::filesystem::path(MOLVERAN_SOURCE_DATA_DIR) / s.fileName),
                  expected);
        // The copy the program reads from the build tree.
        EXPECT_EQ(fileBytes(std::filesystem::path(MOLVERAN_TEST_DATA_DIR) / s.fileName), expected);
    }
}

TEST(TableFiles, TheFilesMeetWhatTheRoundingNeeds) {
    for (const StandardSeries& s : standardSeries()) {
        SCOPED_TRACE(s.fileName);
        std::string bytes = fileBytes(std::filesystem::path(MOLVERAN_SOURCE_DATA_DIR) / s.fileName);
        // Stops here on an empty file, since front() and back() below need a value.
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(bytes.size() % 8, 0u);
        std::vector<double> values = decode(bytes);
        // Ascending, from at most the smallest target (300 ohms) to above the largest
        // (7 142 857 ohms), rounded to single as the search reads them.
        for (std::size_t i = 1; i < values.size(); ++i) {
            // Records are counted from 1 in the message. The second comparison is needed because
            // two different doubles can round to the same single.
            EXPECT_LT(values[i - 1], values[i]) << "record " << i + 1;
            EXPECT_LT(static_cast<float>(values[i - 1]), static_cast<float>(values[i]));
        }
        EXPECT_LE(static_cast<float>(values.front()), 300.0f);
        EXPECT_GT(static_cast<float>(values.back()), 7142857.0f);
        EXPECT_EQ(values.front(), 10.0);
        EXPECT_EQ(values.back(), 10e6);
    }
}

TEST(TableFiles, SeriesValues) {
    struct Case {
        const char* series;
        std::size_t count;
        std::vector<double> first;
        std::vector<double> around1k;
    };
    // The literals are the doubles nearest to the decimal values.
    const Case cases[] = {
        {"E96", 6 * 96 + 1, {10.0, 10.2, 10.5, 10.7, 11.0, 11.3}, {953, 976, 1000, 1020, 1050}},
        {"E24", 6 * 24 + 1, {10, 11, 12, 13, 15, 16, 18, 20}, {820, 910, 1000, 1100, 1200}},
        {"E12", 6 * 12 + 1, {10, 12, 15, 18, 22, 27, 33, 39}, {680, 820, 1000, 1200, 1500}},
    };
    // Six decades and the closing 10 000 000 give 577, 145 and 73 values. The size is asserted
    // first because std::equal reads as many values as the literal list has. In each around1k list
    // 1000 stands third, hence the start at two before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        std::vector<double> values = seriesOf(c.series).values();
        ASSERT_EQ(values.size(), c.count);
        EXPECT_TRUE(std::equal(c.first.begin(), c.first.end(), values.begin()));
        auto at = std::find(values.begin(), values.end(), 1000.0);
        ASSERT_NE(at, values.end());
        EXPECT_TRUE(std::equal(c.around1k.begin(), c.around1k.end(), at - 2));
    }
    // E12 values are E24 values.
    std::vector<double> e24 = seriesOf("E24").values();
    for (double v : seriesOf("E12").values()) {
        EXPECT_NE(std::find(e24.begin(), e24.end(), v), e24.end()) << v;
    }
    // The decade values that are not exact in binary come from the decimal text.
    std::vector<double> e96 = seriesOf("E96").values();
    // With 96 values to a decade, index 95 ends the first, 97 is the second value of the next, and
    // 575 is the last before 10 000 000.
    EXPECT_EQ(e96[96 + 1], 102.0);
    EXPECT_EQ(e96[95], 97.6);
    EXPECT_EQ(e96[6 * 96 - 1], 9760000.0);
}

TEST(TableFiles, TheFileNamesByToleranceClass) {
    EXPECT_EQ(seriesOf("E96").fileName, "1RESARY.DAT");
    EXPECT_EQ(seriesOf("E24").fileName, "5RESARY.DAT");
    EXPECT_EQ(seriesOf("E12").fileName, "10RESARY.DAT");
}

TEST(TableFiles, LittleEndianWithoutHeader) {
    std::vector<double> values = {1.0, 10.2};
    std::string bytes = tableFileBytes(values);
    // The length is given because the literal begins with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(bytes, std::string("\x00\x00\x00\x00\x00\x00\xF0\x3F"
                                 "\x66\x66\x66\x66\x66\x66\x24\x40",
                                 16));
}

} // namespace
} // namespace molveran
