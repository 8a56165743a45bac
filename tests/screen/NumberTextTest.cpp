#include "screen/NumberText.h"
#include "platform/MemoryHost.h"
#include "screen/TextScreen.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {
namespace {

// What printNumber puts on the screen: the display text and one blank.
std::string printed(float value) {
    return formatNumber(value) + " ";
}

// The single-precision factors that turn ohms and hertz into kilo- and mega-units, and a value
// scaled by one of them as the parts list does it: the exact product, rounded once to single.
const float kilo = 0.001f;
const float mega = 0.000001f;
float scaled(double value, float factor) {
    return static_cast<float>(value * static_cast<double>(factor));
}

struct DisplayCase {
    const char* name;
    float value;
    const char* text; // as printed, with the trailing blank
};

void expectDisplays(const std::vector<DisplayCase>& cases) {
    for (const DisplayCase& c : cases) {
        EXPECT_EQ(printed(c.value), c.text) << c.name;
    }
}

// ---- Display --------------------------------------------------------------------------------

TEST(FormatNumber, ExampleTable) {
    expectDisplays({
        {"0", 0.0f, " 0 "},
        {"470", 470.0f, " 470 "},
        {"-12", -12.0f, "-12 "},
        {"4.7", 4.7f, " 4.7 "},
        {"0.5", 0.5f, " .5 "},
        {"0.001", 0.001f, " .001 "},
        {"1/3", 1.0f / 3.0f, " .3333333 "},
        {"2/3", 2.0f / 3.0f, " .6666667 "},
        {"1e-7", 1e-7f, " .0000001 "},
        {"0.0123", 0.0123f, " .0123 "},
        {"0.01234567", 0.01234567f, " 1.234567E-02 "},
        {"1.5e-7", 1.5e-7f, " 1.5E-07 "},
        {"1e-8", 1e-8f, " 1E-08 "},
        {"9999999", 9999999.0f, " 9999999 "},
        {"1e7", 1e7f, " 1E+07 "},
        {"12345678", 12345678.0f, " 1.234568E+07 "},
        {"12345665, a dropped 5 rounds up", 12345665.0f, " 1.234567E+07 "},
        {"22100000", 22100000.0f, " 2.21E+07 "},
        {"8200 x single 0.001", scaled(8200, 0.001f), " 8.200001 "},
    });
}

// The parts list shows scaled resistor values and frequencies; the digits are those of the
// single-precision products, which lie next to short decimals but not on them.
TEST(FormatNumber, ScaledPartsListValues) {
    expectDisplays({
        {"300 ohm", 300.0f, " 300 "},
        {"999 x kilo", scaled(999, kilo), " .9990001 "},
        {"1000 x kilo", scaled(1000, kilo), " 1 "},
        {"4700 x kilo", scaled(4700, kilo), " 4.7 "},
        {"8200 x kilo", scaled(8200, kilo), " 8.200001 "},
        {"999999 x kilo", scaled(999999, kilo), " 999.999 "},
        {"1000000 x mega", scaled(1000000, mega), " 1 "},
        {"6800000 x mega", scaled(6800000, mega), " 6.8 "},
        {"22000000 x mega", scaled(22000000, mega), " 22 "},
        {"0.001 Hz", 0.001f, " .001 "},
        {"999.9 Hz", 999.9f, " 999.9 "},
        {"99999 x kilo", scaled(99999, kilo), " 99.99901 "},
        {"2200000 x mega", scaled(2200000, mega), " 2.2 "},
        {"112000000 x mega", scaled(112000000, mega), " 112 "},
    });
    // The stored product itself is not 4.7: only its display is.
    EXPECT_EQ(scaled(4700, kilo), 4.7000003f);
}

// The switch between fixed and scientific form on either side of each limit.
TEST(FormatNumber, SwitchToScientificForm) {
    expectDisplays({
        {"1234567", 1234567.0f, " 1234567 "},
        {"1000000", 1000000.0f, " 1000000 "},
        {"12345670", 12345670.0f, " 1.234567E+07 "},
        {"99999992", 99999992.0f, " 9.999999E+07 "},
        {"0.1234567", 0.1234567f, " .1234567 "},
        {"0.1", 0.1f, " .1 "},
        {"single just below 0.1", std::nextafter(0.1f, 0.0f), " 9.999999E-02 "},
        {"single just below 1e-7", std::nextafter(1e-7f, 0.0f), " 9.999999E-08 "},
        {"a rounding carry adds a digit", 999999.96875f, " 1000000 "},
    });
}

// Round half away from zero on the exact expansion: an exact 5 as the eighth digit always
// rounds up, where ties-to-even would round these down.
TEST(FormatNumber, ExactHalfRoundsUp) {
    expectDisplays({
        {"10000005", 10000005.0f, " 1.000001E+07 "},
        {"1234.5625", 1234.5625f, " 1234.563 "},
        {"-1234.5625", -1234.5625f, "-1234.563 "},
        {"1234.5624 (below the half)", std::nextafter(1234.5625f, 0.0f), " 1234.562 "},
    });
}

TEST(FormatNumber, NegativeValuesHaveNoBlankAfterTheSign) {
    expectDisplays({
        {"-4.7", -4.7f, "-4.7 "},
        {"-0.5", -0.5f, "-.5 "},
        {"-1e-8", -1e-8f, "-1E-08 "},
        {"-12345678", -12345678.0f, "-1.234568E+07 "},
        {"-8200 x kilo", -scaled(8200, kilo), "-8.200001 "},
        {"negative zero is zero", -0.0f, " 0 "},
    });
}

// The extremes of single precision, subnormal numbers included: the exponents stay two digits.
TEST(FormatNumber, ExtremesOfSinglePrecision) {
    expectDisplays({
        {"largest single", std::numeric_limits<float>::max(), " 3.402823E+38 "},
        {"-largest single", -std::numeric_limits<float>::max(), "-3.402823E+38 "},
        {"3e38", 3e38f, " 3E+38 "},
        {"smallest normal", std::numeric_limits<float>::min(), " 1.175494E-38 "},
        {"subnormal 1e-40", 1e-40f, " 9.999946E-41 "},
        {"smallest subnormal", std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
        {"-smallest subnormal", -std::numeric_limits<float>::denorm_min(), "-1.401298E-45 "},
    });
}

TEST(FormatNumber, InfinityAndNanHaveAText) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(formatNumber(inf), " INF");
    EXPECT_EQ(formatNumber(-inf), "-INF");
    EXPECT_EQ(formatNumber(std::numeric_limits<float>::quiet_NaN()), " NAN");
}

// A number, a unit letter and the ohm sign continue one another on the row.
TEST(PrintNumber, UnitFollowsAfterTheBlank) {
    MemoryHost host;
    TextScreen screen{host};
    screen.moveCursor(5, 10);
    screen.printNumber(4.7f);
    screen.printText("K", false);
    screen.printText(screen.repeatChar(1, 234), true);
    std::string row = std::string(9, ' ') + " 4.7 K\xEA";
    row.resize(TextColumns, ' ');
    EXPECT_EQ(test::rowText(screen.frame(), 5), row);
    EXPECT_EQ(screen.cursorRow(), 6);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

// ---- Reading --------------------------------------------------------------------------------

struct ParseCase {
    std::string_view text;
    double expected;
};

void expectParses(const std::vector<ParseCase>& cases) {
    for (const ParseCase& c : cases) {
        double value = 0;
        EXPECT_NO_THROW(value = parseNumber(c.text)) << '"' << c.text << '"';
        EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
        if (c.expected == 0) {
            EXPECT_FALSE(std::signbit(value)) << '"' << c.text << "\" gives a negative zero";
        }
    }
}

TEST(ParseNumber, DecimalNumbers) {
    expectParses({
        {"12", 12},      {"-9", -9},      {"+7", 7},     {" 1e3", 1000},   {"2.5k", 2.5},
        {"4.7", 4.7},    {".5", 0.5},     {"5.", 5},     {"0.001", 0.001}, {"007", 7},
        {"1.5E+2", 150}, {"1e-3", 0.001}, {"1E", 1},     {"1e+", 1},       {"1E-", 1},
        {"1D3", 1000},   {"1d-2", 0.01},  {"25e1", 250}, {"-0", 0},
    });
}

TEST(ParseNumber, BlanksInsideTheNumberAreSkipped) {
    expectParses({
        {"1 2", 12},
        {"- 5", -5},
        {"  \t\n42", 42},
        {"1\t2\n3\r4", 1234},
        {"1 . 5", 1.5},
        {"1 e 3", 1000},
        {"1e - 3", 0.001},
        {"12 ", 12},
        {"-\r5", -5},
        // A carriage return is skipped inside a number only, not before it.
        {"\r5", 0},
        {" \r5", 0},
    });
}

TEST(ParseNumber, TheNumberEndsAtTheFirstCharacterThatCannotContinueIt) {
    expectParses({
        {"12V", 12},
        {"1,000", 1},
        {"1.2.3", 1.2},
        {"1e5.5", 100000},
        {"1e2e3", 100},
        {"--5", 0},
        {"+-5", 0},
        {"5-3", 5},
        {"5$", 5},
        {"5&", 5},
    });
}

TEST(ParseNumber, NoDigitsGivesZero) {
    expectParses({
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"Q", 0},
        {".", 0},
        {"-", 0},
        {"+", 0},
        {"-.", 0},
        {"E5", 0},
        {"-e5", 0},
        {"%", 0},
    });
}

TEST(ParseNumber, HexadecimalAndOctal) {
    expectParses({
        {"&H10", 16},
        {"&h1f", 31},
        {"&HaB", 171},
        {"  &H10", 16},
        {"& H 1 0", 16},
        {"&O17", 15},
        {"&o17", 15},
        {"&17", 15},
        {"&O18", 1},
        {"&H1G", 1},
        {"&H1.5", 1},
        {"&H1E3", 0x1E3},
        {"&H7FFF", 32767},
        {"&H0000FFFF", -1},
        // Values of 16 bits stand for the signed whole number of the same bits.
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&O177777", -1},
        {"&O100000", -32768},
        {"&H", 0},
        {"&", 0},
        {"&8", 0},
        {"&X1", 0},
        {"&H-1", 0},
        // The ampersand must come first: a sign before it is not a number.
        {"-&H10", 0},
        {"&H10%", 16},
        {"&HFFFF%", -1},
        {"&H10!", 16},
    });
}

TEST(ParseNumber, TypeMarks) {
    expectParses({
        {"5%", 5},
        {"5 %", 5},
        {"5.%", 5},
        {"5.0%", 5},
        {"1E4%", 10000},
        {"1.5e1%", 15},
        {"32767%", 32767},
        {"-32768%", -32768},
        {"0%", 0},
        {"-0.0%", 0},
        {".%", 0},
        {"5!", 5},
        {"5#", 5},
        {"2.5!", 2.5},
        {"2.5#", 2.5},
        {"5%%", 5},
        {"5!%", 5},
    });
}

// The decimal digits are converted with correct rounding, however many are typed.
TEST(ParseNumber, ConversionIsCorrectlyRounded) {
    expectParses({
        {"0.1", 0.1},
        {"123456789012345678901234567890", 123456789012345678901234567890.0},
        {"9007199254740993", 9007199254740992.0},
        // Exactly halfway between 1 and the next double: ties to even.
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},
        {"1.00000000000000011102230246251565404236316680908203126", std::nextafter(1.0, 2.0)},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"-1.7976931348623157e308", -std::numeric_limits<double>::max()},
        {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
        // Subnormal doubles lie inside the range: not too small, not rounded to 0.
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"-2.4703282292062328e-324", -std::numeric_limits<double>::denorm_min()},
    });
}

// The point and the exponent may shift the digits far beyond the double range and back.
TEST(ParseNumber, LongDigitStrings) {
    const std::string zeros(400, '0');
    const std::string tiny = "0." + zeros + "1e401";
    const std::string huge = "1" + zeros + "e-400";
    const std::string hugeFraction = "1" + zeros + ".5e-400";
    expectParses({{tiny, 1}, {huge, 1}, {hugeFraction, 1}});
    EXPECT_THROW(parseNumber("1" + zeros), NumberError);
    EXPECT_EQ(parseNumber("0." + zeros + "1"), 0);
}

TEST(ParseNumber, TooSmallGivesZero) {
    expectParses({
        {"1e-400", 0},
        {"-1e-400", 0},
        {"1e-99999999999999999999", 0},
        {"0e999", 0},
        {"0e99999999999999999999", 0},
    });
}

struct ErrorCase {
    std::string_view text;
    std::string_view message;
};

TEST(ParseNumber, Errors) {
    const std::vector<ErrorCase> cases = {
        {"1E999", "Overflow"},
        {"-1E999", "Overflow"},
        {"1.8e308", "Overflow"},
        {"1e99999999999999999999", "Overflow"},
        {"1E999%", "Overflow"},
        {"&H10000", "Overflow"},
        {"&HFFFFF", "Overflow"},
        {"&O200000", "Overflow"},
        {"&1000000", "Overflow"},
        {"5.5%", "Type mismatch"},
        {"0.5%", "Type mismatch"},
        {"1e-1%", "Type mismatch"},
        {"32768%", "Type mismatch"},
        {"-32769%", "Type mismatch"},
        {"1E5%", "Type mismatch"},
        {"32767.5%", "Type mismatch"},
        // Decided on the digits as typed, not on the nearest double (which is 5).
        {"5.00000000000000001%", "Type mismatch"},
    };
    for (const ErrorCase& c : cases) {
        try {
            const double value = parseNumber(c.text);
            ADD_FAILURE() << '"' << c.text << "\" gives " << value;
        } catch (const NumberError& e) {
            EXPECT_EQ(std::string_view(e.what()), c.message) << '"' << c.text << '"';
        }
    }
}

} // namespace
} // namespace molveran
