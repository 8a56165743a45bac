/*
 * Runs typed answers through the design rules and compares each result with the exact text, class
 * or path expected. A refusal is an optional message and an empty one means acceptance, so one
 * comparison covers both outcomes. Limits are probed with the neighbouring single-precision
 * values, which pins the end of a range to the last bit. Messages must match in spelling and
 * trailing blanks too.
 */
#include "design/DesignRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

namespace molveran {
namespace {

// The next single towards plus infinity: above(40) is the smallest value past 40, and above(-3)
// lies nearer zero.
float above(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}
float below(float v) {
    return std::nextafter(v, -std::numeric_limits<float>::infinity());
}

constexpr std::optional<std::string_view> accepted;

// The first test that holds decides, and both limits are accepted.
TEST(DesignRules, SupplyRefusals) {
    struct Case {
        float volts;
        bool isPnp;
        std::optional<std::string_view> message;
    };
    // An NPN supply of -12 is also below 3, so its message shows that the sign is tested before
    // the range. A PNP supply of 12 shows the same.
    const Case cases[] = {
        {-12, false, " NPN design requires +Vcc supply.          "},
        {0, false, " Should not less then 3 volts.            "},
        {below(3), false, " Should not less then 3 volts.            "},
        {3, false, accepted},
        {40, false, accepted},
        {above(40), false, " Must be 40 volts or less for this design."},
        {12, true, " PNP design requires -Vcc supply.          "},
        {0, true, " Supply shouldn't be more then -3 volts.   "},
        {above(-3), true, " Supply shouldn't be more then -3 volts.   "},
        {-3, true, accepted},
        {-80, true, accepted},
        {below(-80), true, " Must be -80 volts or more for this design."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.volts) + (c.isPnp ? " PNP" : " NPN"));
        EXPECT_EQ(supplyRefusal(c.volts, c.isPnp), c.message);
    }
}

TEST(DesignRules, FrequencyRefusals) {
    struct Case {
        float hertz;
        std::optional<std::string_view> message;
    };
    // Both -50 and 0 are also below 0.001, yet each has its own message, so their tests must come
    // before the range test.
    const Case cases[] = {
        {-50, " Frequency must be positive.          "},
        {0, " Frequeny must be greater then zero."},
        {below(0.001f), " Beyond design range.                    "},
        {0.001f, accepted},
        {112000000.0f, accepted},
        {above(112000000.0f), " Beyond design range.                    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hertz);
        EXPECT_EQ(frequencyRefusal(c.hertz), c.message);
    }
}

// Exactly 5 and exactly 10 have their own table; every other answer is designed with the 1 %
// one, and the class is what the program says of it, never the number typed.
TEST(DesignRules, ToleranceClasses) {
    struct Case {
        float typed;
        int toleranceClass;
        std::string_view table;
    };
    // 7 gets class 1 although 5 is closer, and so does the single just above 5: only exact
    // equality selects another table.
    const Case cases[] = {
        {1, 1, "C:\\MOLVERAN\\1RESARY.DAT"},        {0, 1, "C:\\MOLVERAN\\1RESARY.DAT"},
        {7, 1, "C:\\MOLVERAN\\1RESARY.DAT"},        {-10, 1, "C:\\MOLVERAN\\1RESARY.DAT"},
        {above(5), 1, "C:\\MOLVERAN\\1RESARY.DAT"}, {5, 5, "C:\\MOLVERAN\\5RESARY.DAT"},
        {10, 10, "C:\\MOLVERAN\\10RESARY.DAT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(toleranceClassFor(c.typed), c.toleranceClass);
        EXPECT_EQ(toleranceClassText(c.typed), std::to_string(c.toleranceClass) + " %");
        EXPECT_EQ(tableFileFor(c.typed), c.table);
    }
}

} // namespace
} // namespace molveran
