/*
 * Replays sets of four form answers and checks what comes back: a design, a refusal with its
 * message, or a failure when the data tables cannot be found. For an accepted set, the same
 * answers are also typed as keys into the real design cycle on a memory host, and the two records
 * must agree. Refused sets are compared with the text the form shows, prefixed by the question and
 * the answer. The cases share no state, since each replay and each typed run builds its own
 * objects.
 */
#include "netlist/FormReplay.h"

#include "control/DesignCycle.h"
#include "netlist/AnswerNames.h"
#include "platform/MemoryHost.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace molveran {
namespace {

using Outcome = ReplayResult::Outcome;

// The order of the arguments is the order of the form's questions, and the keys for the typed run
// are built in the same order. Swapping two of them would still compile, as all four are strings.
FormAnswers answersOf(std::string type, std::string supply, std::string frequency,
                      std::string tolerance) {
    return FormAnswers{
        {std::move(type), std::move(supply), std::move(frequency), std::move(tolerance)}};
}

// Each call makes a new FormReplay, so nothing held by the object can pass from one case to the
// next.
ReplayResult replay(const FormAnswers& answers) {
    return FormReplay(MOLVERAN_TEST_DATA_DIR).replay(answers);
}

// The design that the program itself holds at its repeat prompt when the keys are typed into
// its form.
DesignRecord typedIntoTheProgram(const std::string& keys) {
    // The host, screen, canvas and cycle are declared in the order they are handed on, so they are
    // destroyed in reverse and none outlives the object it was built on.
    MemoryHost host;
    // All keys are queued before the run starts. Without the leading Enter the title screen would
    // take the first answer, and the later ones would each land one question too early.
    host.type("\r" + keys); // the title screen's line, then the form's answers
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    DesignCycle cycle(screen, canvas, MOLVERAN_TEST_DATA_DIR);
    // The exception is how the run stops once the typed keys are used up. The macro catches it
    // here, so the cycle is still alive and its record can be read on the next line.
    EXPECT_THROW(cycle.run(), ScriptEnded); // waiting at the repeat prompt
    return cycle.record();
}

// Comparing bit patterns is stricter than comparing floats: 0.0 and -0.0 differ, and a NaN equals
// an identical NaN. The cast compiles only where a float has 32 bits.
std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// EXPECT rather than ASSERT lets one run report every field that differs. A field added to
// DesignRecord is compared only once it has a line here.
void expectSameRecord(const DesignRecord& actual, const DesignRecord& expected) {
    EXPECT_EQ(actual.transistorPart, expected.transistorPart);
    EXPECT_EQ(actual.isPnp, expected.isPnp);
    // Bit for bit: the same code computed them.
    EXPECT_EQ(bits(actual.supplyVolts), bits(expected.supplyVolts));
    EXPECT_EQ(bits(actual.frequencyHz), bits(expected.frequencyHz));
    EXPECT_EQ(bits(actual.tolerancePercent), bits(expected.tolerancePercent));
    EXPECT_EQ(bits(actual.collectorCurrent), bits(expected.collectorCurrent));
    EXPECT_EQ(bits(actual.timingCapacitor), bits(expected.timingCapacitor));
    EXPECT_EQ(bits(actual.baseResistorExact), bits(expected.baseResistorExact));
    EXPECT_EQ(bits(actual.collectorResistorExact), bits(expected.collectorResistorExact));
    EXPECT_EQ(bits(actual.baseResistor), bits(expected.baseResistor));
    EXPECT_EQ(bits(actual.collectorResistor), bits(expected.collectorResistor));
}

// The part is stated by hand, so the case does not depend on the typed run alone for its expected
// result.
struct DesignCase {
    FormAnswers answers;
    const char* part;
};

// The plain TEST further down uses this suite name without this fixture. The two do not clash,
// because the parameterised cases run under the prefixed name Answers/DesignedAnswers.
class DesignedAnswers : public testing::TestWithParam<DesignCase> {};

// The case in test names and reports: its answers.
void PrintTo(const DesignCase& c, std::ostream* out) {
    *out << test::answersName(c.answers.answers);
}

// The answers give the design the program itself gives for the same keys.
TEST_P(DesignedAnswers, GiveTheProgramsOwnDesign) {
    const DesignCase& c = GetParam();
    ReplayResult result = replay(c.answers);
    // Stops here on any other outcome, as the comparisons below are about a finished design.
    ASSERT_EQ(result.outcome, Outcome::Designed) << result.message;
    std::string keys;
    // Every answer gets its own Enter: n, 12, 20, 1 becomes "n\r12\r20\r1\r", and an empty answer
    // becomes a lone "\r".
    for (const std::string& answer : c.answers.answers) {
        keys += answer + "\r";
    }
    expectSameRecord(result.record, typedIntoTheProgram(keys));
    // Two equally empty records would pass the comparison above; the named part and the positive
    // resistors rule that out.
    EXPECT_EQ(result.record.transistorPart, c.part);
    EXPECT_GT(result.record.collectorResistor, 0.0f);
    EXPECT_GT(result.record.baseResistor, 0.0f);
}

// The supplies include the accepted ends, 3 and 40 for NPN, -3 and -80 for PNP. 40.000001 passes
// because singles near 40 lie about 0.0000038 apart, so it is read as exactly 40. The last
// argument turns the answers into the test name, for example p_minus12_20_1, so no two cases here
// may have the same answers.
INSTANTIATE_TEST_SUITE_P(
    Answers, DesignedAnswers,
    testing::Values(DesignCase{answersOf("n", "12", "20", "1"), "2N5089"},
                    DesignCase{answersOf("N", "9", "1000", "5"), "2N5089"},
                    DesignCase{answersOf("", "40", "0.001", "10"), "2N3904"},  // ENTER: NPN
                    DesignCase{answersOf("x", "3", "112000000", ""), "2N918"}, // x: NPN
                    DesignCase{answersOf("npn", "15.5", "10000", "7"), "2N3904"},
                    DesignCase{answersOf("p", "-12", "20", "1"), "2N5087"},
                    DesignCase{answersOf("PNP", "-3", "1", "5"), "MPSA56"},
                    DesignCase{answersOf("p", "-80", "2.5k", "10"), "2N3906"}, // reads 2.5
                    DesignCase{answersOf("  n", " 12 ", "\"20\"", "1"), "2N5089"},
                    DesignCase{answersOf("n", "40.000001", "1e3", "1"), "2N3904"}),
    [](const auto& info) { return test::answersName(info.param.answers.answers); });

// An answer longer than the line input takes rings its bell while it is typed; that is not a
// refusal, and the design is made from the line the form kept.
TEST(DesignedAnswers, AnswerLongerThanTheLineIsCutLikeTyping) {
    // The number ends at the first x, so the supply is 12 wherever in the tail the line is cut.
    ReplayResult result = replay(answersOf("n", "12" + std::string(300, 'x'), "20", "1"));
    ASSERT_EQ(result.outcome, Outcome::Designed) << result.message;
    EXPECT_EQ(result.record.supplyVolts, 12.0f);
}

// The unnamed namespace keeps this type apart from the RefusalCase of the netlist program's tests,
// which has other fields.
struct RefusalCase {
    FormAnswers answers;
    const char* message; // the whole message: question, answer and the form's words
};

// One test body serves several groups of cases; the instantiation's prefix in the test name tells
// which group failed.
class RefusedAnswers : public testing::TestWithParam<RefusalCase> {};

// The case in test names and reports: its answers.
void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << test::answersName(c.answers.answers);
}

// The whole message is compared, so the expected texts must follow the form's wording letter by
// letter.
TEST_P(RefusedAnswers, GiveTheFormsOwnMessage) {
    const RefusalCase& c = GetParam();
    ReplayResult result = replay(c.answers);
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_EQ(result.message, c.message);
}

// The polarity is checked before the range: -12 for an NPN design is also below 3, yet the message
// is about the sign. An empty supply is not a default here but is refused as less than 3 volts.
INSTANTIATE_TEST_SUITE_P(
    SupplyVoltage, RefusedAnswers,
    testing::Values(
        RefusalCase{answersOf("n", "-12", "20", "1"),
                    "supply voltage \"-12\": NPN design requires +Vcc supply."},
        RefusalCase{answersOf("n", "2.9", "20", "1"),
                    "supply voltage \"2.9\": Should not less then 3 volts."},
        RefusalCase{answersOf("n", "", "20", "1"),
                    "supply voltage \"\": Should not less then 3 volts."},
        RefusalCase{answersOf("n", "40.5", "20", "1"),
                    "supply voltage \"40.5\": Must be 40 volts or less for this design."},
        RefusalCase{answersOf("p", "12", "20", "1"),
                    "supply voltage \"12\": PNP design requires -Vcc supply."},
        RefusalCase{answersOf("p", "-2", "20", "1"),
                    "supply voltage \"-2\": Supply shouldn't be more then -3 volts."},
        RefusalCase{answersOf("p", "-80.5", "20", "1"),
                    "supply voltage \"-80.5\": Must be -80 volts or more for this design."}),
    [](const auto& info) { return test::answersName(info.param.answers.answers); });

// Zero, negative and out-of-range values each have their own message. 0.0005 and 2e8 lie outside
// 0.001 and 112000000, which the design cases above accept.
INSTANTIATE_TEST_SUITE_P(
    Frequency, RefusedAnswers,
    testing::Values(
        RefusalCase{answersOf("n", "12", "0", "1"),
                    "frequency \"0\": Frequeny must be greater then zero."},
        RefusalCase{answersOf("n", "12", "-50", "1"),
                    "frequency \"-50\": Frequency must be positive."},
        RefusalCase{answersOf("n", "12", "0.0005", "1"),
                    "frequency \"0.0005\": Beyond design range."},
        RefusalCase{answersOf("p", "-12", "2e8", "1"), "frequency \"2e8\": Beyond design range."},
        // The message is shorter than the echo of this answer, which stays beside it on the
        // screen; it is not part of the message.
        RefusalCase{answersOf("n", "12", "0000000000000000", "1"),
                    "frequency \"0000000000000000\": Frequeny must be greater then zero."}),
    [](const auto& info) { return test::answersName(info.param.answers.answers); });

// Q and S work in either case and as the first letter of a word. At the type question they come
// before the rule that accepts another letter, such as x, as NPN.
INSTANTIATE_TEST_SUITE_P(
    QuitAndStartOver, RefusedAnswers,
    testing::Values(RefusalCase{answersOf("q", "12", "20", "1"),
                                "type \"q\": Q ends the program on the form"},
                    RefusalCase{answersOf("n", "Quit", "20", "1"),
                                "supply voltage \"Quit\": Q ends the program on the form"},
                    RefusalCase{answersOf("n", "12", "q", "1"),
                                "frequency \"q\": Q ends the program on the form"},
                    RefusalCase{answersOf("n", "12", "20", "Q"),
                                "tolerance \"Q\": Q ends the program on the form"},
                    RefusalCase{answersOf("S", "12", "20", "1"),
                                "type \"S\": S starts the design over on the form"},
                    RefusalCase{answersOf("n", "12", "20", "start"),
                                "tolerance \"start\": S starts the design over on the form"}),
    [](const auto& info) { return test::answersName(info.param.answers.answers); });

// These answers fail as typed input, before any range matters. An Enter inside an answer would end
// the line early and leave the 5 for the next prompt, and a lone byte FF is not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    LineInput, RefusedAnswers,
    testing::Values(
        RefusalCase{answersOf("n", "1,2", "20", "1"), "supply voltage \"1,2\": Redo from start"},
        RefusalCase{answersOf("n", "12", "20", "1\r5"),
                    "tolerance \"1\r5\": holds a character that cannot be typed on the form"},
        // The musical note is code 13 of the code page, the Enter key.
        RefusalCase{answersOf("n", "12\u266A", "20", "1"),
                    "supply voltage \"12\u266A\": holds a character that cannot be typed on the "
                    "form"},
        RefusalCase{answersOf("n\xff", "12", "20", "1"),
                    "type \"n\xff\": holds a character that cannot be typed on the form"}),
    [](const auto& info) { return test::answersName(info.param.answers.answers); });

// The fatal errors of the number reading end the program; the answer is refused with the
// program's report.
TEST(RefusedAnswers, NumberThatEndsTheProgramGivesItsReport) {
    // Searching backwards from position 0 can match only at the start, so this tests a prefix and
    // leaves the rest of the report open.
    ReplayResult overflow = replay(answersOf("n", "1E999", "20", "1"));
    EXPECT_EQ(overflow.outcome, Outcome::Refused);
    EXPECT_EQ(overflow.message.rfind("supply voltage \"1E999\": Overflow in module MOLVERAN", 0),
              0u)
        << overflow.message;

    // The percent sign is a fatal mismatch, whereas the trailing k of 2.5k in the design cases is
    // simply ignored.
    ReplayResult mismatch = replay(answersOf("n", "12", "20", "5.5%"));
    EXPECT_EQ(mismatch.outcome, Outcome::Refused);
    EXPECT_EQ(mismatch.message.rfind("tolerance \"5.5%\": Type mismatch in module MOLVERAN", 0), 0u)
        << mismatch.message;
}

// The answers are ones that give a design elsewhere in these tests, so only the directory can
// cause the failure. The outcome is Failed and the message names no question, because no answer is
// at fault.
TEST(FailedDesign, MissingTablesGiveTheProgramsReport) {
    ReplayResult result =
        FormReplay(std::filesystem::path(MOLVERAN_TEST_DATA_DIR) / "no-such-directory")
            .replay(answersOf("n", "12", "20", "1"));
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.message.rfind("Path not found in module MOLVERAN", 0), 0u) << result.message;
}

} // namespace
} // namespace molveran
