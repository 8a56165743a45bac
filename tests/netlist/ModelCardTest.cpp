// Model cards are data: what a card may hold, and the one line that says why one is refused.

#include "netlist/ModelCard.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace molveran {
namespace {

constexpr const char* goodCard = "* 2N5089: NPN\n"
                                 ".model Q2N5089 NPN(Is=5.911f Bf=1.434K\n"
                                 "+ Cje=4.973p)\n";

// text is a std::string because one case holds a NUL byte, where a C string would end. problem
// must not be null: the test reads its first character to tell the two kinds of case apart.
struct CardCase {
    const char* name;
    std::string text;
    bool pnp;
    const char* problem; // the start of what problemIn says; empty: the card is fine
};

// googletest finds this by argument type and prints the case's name in reports instead of the raw
// bytes of the struct.
void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

class CardTexts : public testing::TestWithParam<CardCase> {};

TEST_P(CardTexts, AreTakenOrRefusedWithTheReason) {
    const CardCase& c = GetParam();
    // The part is 2N5089 in every case, so only the text and the polarity asked for vary.
    std::optional<std::string> problem = ModelCard::problemIn(c.text, "2N5089", c.pnp);
    if (*c.problem == '\0') {
        // The message after << is evaluated only when the check fails, so the empty optional of a
        // good card is not dereferenced.
        EXPECT_FALSE(problem) << *problem;
        return;
    }
    // ASSERT rather than EXPECT, since the next line dereferences the problem.
    ASSERT_TRUE(problem);
    // rfind from position 0 can match only at the start, so this is a prefix test: "it does not
    // define the model" also accepts a message that goes on with the model's name.
    EXPECT_EQ(problem->rfind(c.problem, 0), 0u) << *problem;
}

INSTANTIATE_TEST_SUITE_P(
    ModelCard, CardTexts,
    testing::Values(
        CardCase{"TheShippedForm", goodCard, false, ""},
        CardCase{"SpacedKindAndCrLfAndBlankLines",
                 "\r\n.MODEL q2n5089 npn (Bf=100)\r\n\r\n* end\r\n", false, ""},
        CardCase{"OtherModelsBeside", ".model QX PNP(Bf=10)\n.model Q2N5089 NPN(Bf=100)\n", false,
                 ""},
        CardCase{"Empty", "", false, "it does not define the model Q2N5089"},
        CardCase{"OnlyComments", "* nothing here\n", false, "it does not define the model"},
        CardCase{"AnotherModel", ".model Q2N3904 NPN(Bf=100)\n", false,
                 "it does not define the model Q2N5089"},
        CardCase{"TheOtherPolarity", goodCard, true,
                 "it defines Q2N5089 as NPN, where the 2N5089 of this design is PNP"},
        CardCase{"AControlBlock",
                 std::string(goodCard) + ".control\nshell touch /tmp/owned\n.endc\n", false,
                 "line 4 begins with \".control\": a model card holds only comments and .model"},
        CardCase{"AControlBlockIndented", std::string(goodCard) + "  .control\n", false,
                 "line 4 begins with \".control\""},
        CardCase{"AnInclude", ".include /etc/passwd\n" + std::string(goodCard), false,
                 "line 1 begins with \".include\""},
        CardCase{"AnElement", std::string(goodCard) + "V9 vcc 0 DC 100\n", false,
                 "line 4 begins with \"V9\""},
        CardCase{"AParameter", ".param bf=100\n" + std::string(goodCard), false,
                 "line 1 begins with \".param\""},
        CardCase{"AContinuationOfNothing", "+ Bf=100\n" + std::string(goodCard), false,
                 "line 1 continues no .model line"},
        CardCase{"AContinuationAfterAnElement", "R1 a b 1k\n+ 2k\n", false,
                 "line 1 begins with \"R1\""},
        CardCase{"ANulByte", std::string(goodCard) + std::string("* a\0b\n", 6), false,
                 "line 4 holds a control character"},
        CardCase{"AnEscape", std::string(goodCard) + "* \x1b[2J\n", false,
                 "line 4 holds a control character"}),
    [](const testing::TestParamInfo<CardCase>& info) { return std::string(info.param.name); });

// The current gain's range, as a card cites it, over one or more comment lines.
TEST(ModelCard, GivesTheGainRangeItCites) {
    std::optional<GainRange> one = ModelCard::gainRange(
        "* 2N5089\n* hFE: 450 to 1800 (data sheet: at IC = 1 mA)\n" + std::string(goodCard));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->low, 450);
    EXPECT_EQ(one->high, 1800);
    EXPECT_EQ(one->source, "data sheet: at IC = 1 mA");
    // The bracket is still open at the end of the first line, so the source runs on into the next
    // comment line. Its leading "* " is dropped and the pieces are joined by one space.
    std::optional<GainRange> two = ModelCard::gainRange(
        "* hFE: 20 to 200 (data sheet: 20 minimum; no maximum is given,\n* 200 is taken)\n");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->source, "data sheet: 20 minimum; no maximum is given, 200 is taken");
    // No range results when none is cited, when no numbers follow hFE, or when the low end is
    // above the high one.
    EXPECT_FALSE(ModelCard::gainRange(goodCard));
    EXPECT_FALSE(ModelCard::gainRange("* hFE: many\n"));
    EXPECT_FALSE(ModelCard::gainRange("* hFE: 300 to 100 (backwards)\n"));
    // Every card of the data directory cites one.
    for (const char* part : {"2N918", "2N5089", "2N3904", "MPSA56", "2N5087", "2N3906"}) {
        // The polarity has to match the card, or read refuses it.
        const bool pnp = std::string_view(part) == "MPSA56" || std::string_view(part) == "2N5087" ||
                         std::string_view(part) == "2N3906";
        ModelCardRead card = ModelCard::read(MOLVERAN_TEST_DATA_DIR, part, pnp);
        ASSERT_TRUE(card) << card.problem;
        EXPECT_TRUE(ModelCard::gainRange(*card.text)) << part;
    }
}

// A transistor as built: the part's model alone, renamed, its gain scaled; a card that checks.
TEST(ModelCard, MakesTheModelOfATransistorAsBuilt) {
    // Bf=1.434K is 1434, and half of that is 717. The leading comment line is dropped, while the
    // other parameters and the continuation line stay as written.
    const std::string built = ModelCard::withGain(goodCard, "2N5089", "Q2N5089_Q1", 0.5);
    EXPECT_EQ(built, ".model Q2N5089_Q1 NPN(Is=5.911f Bf=717\n+ Cje=4.973p)\n");
    // Parameter names are matched without regard to case, and the scale suffix is applied: 4.973p
    // reads as 4.973e-12.
    EXPECT_EQ(ModelCard::parameter(built, "bf"), 717);
    EXPECT_EQ(ModelCard::parameter(built, "CJE"), 4.973e-12);
    // Without a Bf the default of 100 is scaled.
    EXPECT_EQ(ModelCard::withGain(".model QX PNP(Is=1f)\n.model Q2N5089 NPN(Is=1f Nbf=3)\n",
                                  "2N5089", "QB", 2),
              ".model QB NPN(Is=1f Nbf=3)\n+ Bf=200\n");
}

} // namespace
} // namespace molveran
