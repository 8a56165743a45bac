// Model cards are data: what a card may hold, and the one line that says why one is refused.

#include "netlist/ModelCard.h"

#include <gtest/gtest.h>

#include <string>

namespace molveran {
namespace {

constexpr const char* goodCard = "* 2N5089: NPN\n"
                                 ".model Q2N5089 NPN(Is=5.911f Bf=1.434K\n"
                                 "+ Cje=4.973p)\n";

struct CardCase {
    const char* name;
    std::string text;
    bool pnp;
    const char* problem; // the start of what problemIn says; empty: the card is fine
};

void PrintTo(const CardCase& c, std::ostream* out) {
    *out << c.name;
}

class CardTexts : public testing::TestWithParam<CardCase> {};

TEST_P(CardTexts, AreTakenOrRefusedWithTheReason) {
    const CardCase& c = GetParam();
    std::optional<std::string> problem = ModelCard::problemIn(c.text, "2N5089", c.pnp);
    if (*c.problem == '\0') {
        EXPECT_FALSE(problem) << *problem;
        return;
    }
    ASSERT_TRUE(problem);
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

} // namespace
} // namespace molveran
