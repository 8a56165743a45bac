// molveran-check's report as a person reads it: the verdict and why wrapped at words to the
// terminal's width, continued under their text.

#include "CheckReport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace molveran {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Columns of UTF-8 text.
int columns(const std::string& line) {
    int n = 0;
    for (unsigned char c : line) {
        n += (c & 0xC0) != 0x80;
    }
    return n;
}

struct WrapCase {
    const char* name;
    std::string text;
    int width;
    int indent;
    std::vector<std::string> lines;
};

void PrintTo(const WrapCase& c, std::ostream* out) {
    *out << c.name;
}

class Wrapping : public testing::TestWithParam<WrapCase> {};

TEST_P(Wrapping, BreaksAtBlanksOnlyAndLeavesTheLastColumnFree) {
    const WrapCase& c = GetParam();
    const std::string got = wrapped(c.text, c.width, c.indent);
    EXPECT_EQ(linesOf(got), c.lines) << got;
    for (const std::string& line : linesOf(got)) {
        // Only a word longer than the room reaches the last column, on a line of its own.
        const bool oneWord = line.find(' ', line.find_first_not_of(' ')) == std::string::npos;
        if (c.width > 0 && !oneWord) {
            EXPECT_LT(columns(line), c.width) << line;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    CheckReport, Wrapping,
    testing::Values(
        WrapCase{"NotWrappedWithoutAWidth", "Why: a b c", 0, 5, {"Why: a b c"}},
        WrapCase{"FitsWhole", "Why: a b c", 80, 5, {"Why: a b c"}},
        WrapCase{"ContinuedUnderTheText",
                 "Why: R2 is 0.75 times R1, below about 1.5: the current through R2 and R3 "
                 "holds both transistors on, and the circuit latches.",
                 40,
                 5,
                 {"Why: R2 is 0.75 times R1, below about",
                  "     1.5: the current through R2 and R3",
                  "     holds both transistors on, and the", "     circuit latches."}},
        // Ω and µ are one column each, not two bytes.
        WrapCase{"CountsCharactersNotBytes",
                 "Verdict: ΩΩΩΩΩΩΩΩΩΩ µµµµµµµµµµ ΩΩΩΩΩΩΩΩΩΩ",
                 31,
                 9,
                 {"Verdict: ΩΩΩΩΩΩΩΩΩΩ µµµµµµµµµµ", "         ΩΩΩΩΩΩΩΩΩΩ"}},
        // The blanks between words are kept (a table's columns) where the line goes on, and
        // dropped where it breaks.
        WrapCase{"KeepsTheBlanksOfColumns",
                 "Frequency by the rule     1.05 kHz  (0.714 / (R2 C1) with the rounded values)",
                 60,
                 26,
                 {"Frequency by the rule     1.05 kHz  (0.714 / (R2 C1) with",
                  "                          the rounded values)"}},
        // A word longer than the room stands alone on its line.
        WrapCase{"AWordLongerThanTheRoom",
                 "Plot: /a/very/long/path/to/the/plot.png here",
                 10,
                 6,
                 {"Plot:", "      /a/very/long/path/to/the/plot.png", "      here"}}),
    [](const testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace molveran
