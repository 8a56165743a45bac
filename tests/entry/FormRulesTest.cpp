/*
 * Checks how one typed answer is judged, with no screen involved. takeAnswer gets a question, the
 * text of the answer and the design so far, and gives back a step with the kind of result, any
 * refusal text and the resulting design. The tests feed it tables of answers and compare the kind,
 * the texts and the stored fields. They share no state, so they can run in any order.
 */
#include "entry/FormRules.h"

#include "design/RecordFields.h"
#include "screen/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

namespace molveran {
namespace {

using Kind = AnswerStep::Kind;

// Compares singles by bit pattern, so 0.0f and -0.0f count as different and a stored value must
// match exactly.
std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

DesignRecord ofType(bool isPnp) {
    DesignRecord d;
    d.isPnp = isPnp;
    return d;
}

// S and Q decide before anything is read, at every question and in either case, and leave the
// design as it was.
TEST(FormRules, StartOverAndQuitAtEveryQuestionLeaveTheDesign) {
    DesignRecord before = test::markedRecord();
    for (Question q : formQuestions) {
        for (const char* answer : {"s", "S", "Start", "sq"}) {
            AnswerStep step = takeAnswer(q, answer, before);
            EXPECT_EQ(step.kind, Kind::StartOver) << answer;
            EXPECT_EQ(test::recordFields(step.design), test::recordFields(before)) << answer;
        }
        // The letter has to be seen before a number is read: at the tolerance question other text,
        // such as "five", is taken as 0, and "quit" would be too.
        for (const char* answer : {"q", "Q", "quit", "Q5"}) {
            AnswerStep step = takeAnswer(q, answer, before);
            EXPECT_EQ(step.kind, Kind::Quit) << answer;
            EXPECT_EQ(test::recordFields(step.design), test::recordFields(before)) << answer;
        }
        // Only the first character counts.
        EXPECT_NE(takeAnswer(q, " s", ofType(false)).kind, Kind::StartOver);
    }
}

TEST(FormRules, TheTypeIsTakenAtOnceAndNpnByDefault) {
    struct Case {
        const char* answer;
        bool pnp;
        bool byDefault;
    };
    // The first character decides and blanks are not skipped here, so "  p" falls to the default,
    // as do the empty answer and "x". A typed "n" gives the same type but leaves npnByDefault
    // false.
    const Case cases[] = {
        {"p", true, false},     {"PNP", true, false}, {"n", false, false},
        {"Nope", false, false}, {"", false, true},    {"x", false, true},
        {"  p", false, true},   {"1", false, true},   {"\xA0", false, true},
    };
    for (const Case& c : cases) {
        // The type replaces whatever the design held.
        for (bool was : {false, true}) {
            AnswerStep step = takeAnswer(Question::DesignType, c.answer, ofType(was));
            EXPECT_EQ(step.kind, Kind::Taken) << c.answer;
            EXPECT_EQ(step.design.isPnp, c.pnp) << c.answer;
            EXPECT_EQ(step.npnByDefault, c.byDefault) << c.answer;
        }
    }
}

// The number is stored as a single whether it is refused or not; an accepted supply brings its
// transistor, a refused one none.
TEST(FormRules, NumbersAreStoredThenJudgedByTheDesignRules) {
    struct Case {
        Question question;
        bool pnp;
        const char* answer;
        float stored;
        const char* refusal; // nullptr when taken
        const char* part;    // after the supply: the transistor, "" when none
    };
    // The limits are tested on the rounded single. Near 40 neighbouring singles lie about
    // 0.0000038 apart, so "40.000001" becomes 40 and passes; near 112000000 they lie 8 apart, so
    // "112000001" becomes 112000000 and passes too. Reading stops at the first character that does
    // not fit: "12V" gives 12 and "2.5k" gives 2.5.
    const Case cases[] = {
        {Question::SupplyVoltage, false, "12", 12.0f, nullptr, "2N5089"},
        {Question::SupplyVoltage, false, "40.000001", 40.0f, nullptr, "2N3904"},
        {Question::SupplyVoltage, false, "3", 3.0f, nullptr, "2N918"},
        {Question::SupplyVoltage, false, "2.9", 2.9f, " Should not less then 3 volts.            ",
         ""},
        {Question::SupplyVoltage, false, "", 0.0f, " Should not less then 3 volts.            ",
         ""},
        {Question::SupplyVoltage, true, "-3", -3.0f, nullptr, "MPSA56"},
        {Question::SupplyVoltage, true, "12", 12.0f, " PNP design requires -Vcc supply.          ",
         ""},
        {Question::SupplyVoltage, true, "12V", 12.0f, " PNP design requires -Vcc supply.          ",
         ""},
        {Question::Frequency, false, "0.001", 0.001f, nullptr, ""},
        {Question::Frequency, false, "112000001", 112000000.0f, nullptr, ""},
        {Question::Frequency, false, "", 0.0f, " Frequeny must be greater then zero.", ""},
        {Question::Frequency, true, "2.5k", 2.5f, nullptr, ""},
        {Question::Tolerance, false, "-10", -10.0f, nullptr, ""},
        {Question::Tolerance, false, "five", 0.0f, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pnp ? "PNP, " : "NPN, ") + "\"" + c.answer + "\"");
        AnswerStep step = takeAnswer(c.question, c.answer, ofType(c.pnp));
        const DesignRecord& d = step.design;
        // Picks the field the question writes. Tolerance is the fallback, so a further number
        // question in the table needs its own branch.
        const float stored = c.question == Question::SupplyVoltage ? d.supplyVolts
                             : c.question == Question::Frequency   ? d.frequencyHz
                                                                   : d.tolerancePercent;
        EXPECT_EQ(bits(stored), bits(c.stored));
        EXPECT_EQ(step.kind, c.refusal ? Kind::Refused : Kind::Taken);
        // A taken answer must come back with an empty refusal text.
        EXPECT_EQ(step.refusal, c.refusal ? c.refusal : "");
        EXPECT_EQ(d.transistorPart, c.part);
        EXPECT_EQ(d.isPnp, c.pnp);
        EXPECT_FALSE(step.npnByDefault);
    }
}

// "1E999" is beyond even double precision, so reading it throws and no step comes back. That
// differs from a refusal, which returns normally with the number stored.
TEST(FormRules, ANumberThatCannotBeReadIsTheNumberReadingsError) {
    for (Question q : {Question::SupplyVoltage, Question::Frequency, Question::Tolerance}) {
        EXPECT_THROW(static_cast<void>(takeAnswer(q, "1E999", {})), NumberError);
        EXPECT_THROW(static_cast<void>(takeAnswer(q, "5.5%", {})), NumberError);
    }
    // The type question reads no number.
    EXPECT_EQ(takeAnswer(Question::DesignType, "1E999", {}).kind, Kind::Taken);
}

} // namespace
} // namespace molveran
