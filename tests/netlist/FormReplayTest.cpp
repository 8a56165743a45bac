#include "netlist/FormReplay.h"

#include "control/DesignCycle.h"
#include "netlist/AnswerNames.h"
#include "platform/MemoryHost.h"
#include "screen/ProgramEnd.h"
#include "support/ScreenText.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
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

// What the program itself does with answers typed into its form, seen on its screen: the
// design it holds at its repeat prompt, or, at the first answer that it does not take, what
// the screen says, in the words and form of ReplayResult's message.
struct TypedIntoTheProgram {
    std::optional<DesignRecord> design;
    std::string message;
};

// The cursor where each question waits for its answer.
constexpr Cursor fieldCursors[4] = {{8, 47}, {11, 48}, {13, 43}, {15, 55}};

bool waitsAt(const Frame& f, const Cursor& at) {
    return f.cursor.visible && f.cursor.row == at.row && f.cursor.column == at.column;
}

// The first row of the screen that holds the text, without the blanks around it; empty when
// no row holds it.
std::string rowWith(const Frame& f, std::string_view text) {
    for (int row = 1; row <= TextRows; ++row) {
        const std::string line = test::rowText(f, row);
        if (line.find(text) != std::string::npos) {
            const std::size_t first = line.find_first_not_of(' ');
            return line.substr(first, line.find_last_not_of(' ') + 1 - first);
        }
    }
    return {};
}

TypedIntoTheProgram typedIntoTheProgram(const FormAnswers& answers) {
    std::string keys = "\r"; // the title screen's line
    for (std::size_t i = 0; i < answers.answers.size(); ++i) {
        keys += answers.answers[i] + "\r";
        MemoryHost host;
        host.type(keys);
        TextScreen screen(host);
        GraphicsCanvas canvas(screen);
        DesignCycle cycle(screen, canvas, MOLVERAN_TEST_DATA_DIR);
        std::optional<int> status;
        try {
            cycle.run();
        } catch (const ProgramEnd& end) {
            status = end.status;
        } catch (const ScriptEnded&) {
        }
        const Frame& f = host.lastFrame();
        const std::string said =
            std::string(FormAnswers::questions[i]) + " \"" + answers.answers[i] + "\": ";
        if (status == 0) {
            return {std::nullopt, said + "Q ends the program on the form"};
        }
        if (i + 1 == answers.answers.size() && f.mode == DisplayMode::Graphics) {
            return {cycle.record(), {}};
        }
        if (i + 1 < answers.answers.size() && waitsAt(f, fieldCursors[i + 1])) {
            continue; // taken: the next question waits
        }
        if (waitsAt(f, fieldCursors[0])) {
            return {std::nullopt, said + "S starts the design over on the form"};
        }
        if (std::string report = rowWith(f, " in module MOLVERAN at address "); !report.empty()) {
            return {std::nullopt, said + report};
        }
        if (!rowWith(f, "Redo from start").empty()) {
            return {std::nullopt, said + "Redo from start"};
        }
        // Refused: the bell, the message over the question and the prompt below it.
        const int row = fieldCursors[i].row;
        if (host.bellCount() == 1 && waitsAt(f, Cursor{row + 1, 47})) {
            std::string message = test::rowText(f, row).substr(19);
            return {std::nullopt, said + message};
        }
        ADD_FAILURE() << "the program's screen is none of the form's answers after " << said;
        return {};
    }
    ADD_FAILURE() << "the program did not reach its repeat prompt";
    return {};
}

struct SameCase {
    FormAnswers answers;
};

class SameAnswers : public testing::TestWithParam<SameCase> {};

// A case's name: its answers, cut short where an answer is very long.
std::string sameCaseName(const testing::TestParamInfo<SameCase>& info) {
    return test::answersName(info.param.answers.answers).substr(0, 48);
}

// The case in test names and reports: its answers.
void PrintTo(const SameCase& c, std::ostream* out) {
    *out << test::answersName(c.answers.answers);
}

// The replay and the program's own form, typed at with the same answers, agree: on the design
// bit for bit, or on where and why the answers end. The program's message is read off its
// screen, where it covers only its own length, so the replay's words must begin that row.
TEST_P(SameAnswers, GiveWhatTheProgramsFormGives) {
    const FormAnswers& answers = GetParam().answers;
    const ReplayResult result = replay(answers);
    const TypedIntoTheProgram program = typedIntoTheProgram(answers);
    if (program.design) {
        ASSERT_EQ(result.outcome, Outcome::Designed) << result.message;
        expectSameRecord(result.record, *program.design);
        EXPECT_GT(result.record.collectorResistor, 0.0f);
        EXPECT_GT(result.record.baseResistor, 0.0f);
        return;
    }
    EXPECT_EQ(result.outcome, Outcome::Refused);
    ASSERT_FALSE(result.message.empty());
    EXPECT_EQ(program.message.rfind(result.message, 0), 0u)
        << "the program: " << program.message << "\nthe replay:  " << result.message;
}

INSTANTIATE_TEST_SUITE_P(
    Designed, SameAnswers,
    testing::Values(SameCase{answersOf("n", "12", "20", "1")},
                    SameCase{answersOf("N", "9", "1000", "5")},
                    SameCase{answersOf("", "40", "0.001", "10")}, // ENTER: NPN
                    SameCase{answersOf("x", "3", "112000000", "")},
                    SameCase{answersOf("npn", "15.5", "10000", "7")},
                    SameCase{answersOf("p", "-12", "20", "1")},
                    SameCase{answersOf("PNP", "-3", "1", "5")},
                    SameCase{answersOf("p", "-80", "2.5k", "10")}, // reads 2.5
                    SameCase{answersOf("  n", " 12 ", "\"20\"", "1")},
                    SameCase{answersOf("n", "40.000001", "1e3", "1")},
                    // Longer than the line input takes: its bell rings for each character
                    // beyond, and the design is made from the line the form kept.
                    SameCase{answersOf("n", "12" + std::string(300, 'x'), "20", "1")}),
    sameCaseName);

INSTANTIATE_TEST_SUITE_P(SupplyVoltage, SameAnswers,
                         testing::Values(SameCase{answersOf("n", "-12", "20", "1")},
                                         SameCase{answersOf("n", "2.9", "20", "1")},
                                         SameCase{answersOf("n", "", "20", "1")},
                                         SameCase{answersOf("n", "40.5", "20", "1")},
                                         SameCase{answersOf("p", "12", "20", "1")},
                                         SameCase{answersOf("p", "-2", "20", "1")},
                                         SameCase{answersOf("p", "-80.5", "20", "1")},
                                         SameCase{answersOf("x", "-3", "20", "1")}), // x: NPN
                         sameCaseName);

INSTANTIATE_TEST_SUITE_P(
    Frequency, SameAnswers,
    testing::Values(SameCase{answersOf("n", "12", "0", "1")},
                    SameCase{answersOf("n", "12", "-50", "1")},
                    SameCase{answersOf("n", "12", "0.0005", "1")},
                    SameCase{answersOf("p", "-12", "2e8", "1")},
                    // The message is shorter than the echo of this answer, which stays beside
                    // it on the screen; it is not part of the message.
                    SameCase{answersOf("n", "12", "0000000000000000", "1")}),
    sameCaseName);

INSTANTIATE_TEST_SUITE_P(QuitAndStartOver, SameAnswers,
                         testing::Values(SameCase{answersOf("q", "12", "20", "1")},
                                         SameCase{answersOf("n", "Quit", "20", "1")},
                                         SameCase{answersOf("n", "12", "q", "1")},
                                         SameCase{answersOf("n", "12", "20", "Q")},
                                         SameCase{answersOf("S", "12", "20", "1")},
                                         SameCase{answersOf("p", "start", "20", "1")},
                                         SameCase{answersOf("n", "12", "20", "start")}),
                         sameCaseName);

// The line input's own answer, and the number reading's fatal errors, which end the program
// with a report.
INSTANTIATE_TEST_SUITE_P(LineInputAndNumbers, SameAnswers,
                         testing::Values(SameCase{answersOf("n", "1,2", "20", "1")},
                                         SameCase{answersOf("n", "1E999", "20", "1")},
                                         SameCase{answersOf("n", "12", "&H10000", "1")},
                                         SameCase{answersOf("n", "12", "20", "5.5%")}),
                         sameCaseName);

// The message names the question and the answer as typed, then the form's words without the
// blanks that stand around them on the screen.
TEST(ReplayMessage, NamesTheQuestionAndTheAnswer) {
    EXPECT_EQ(replay(answersOf("n", "2.9", "20", "1")).message,
              "supply voltage \"2.9\": Should not less then 3 volts.");
    EXPECT_EQ(replay(answersOf("n", "12", "0", "1")).message,
              "frequency \"0\": Frequeny must be greater then zero.");
    EXPECT_EQ(replay(answersOf("n", "12", "20", "start")).message,
              "tolerance \"start\": S starts the design over on the form");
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

// Answers that no one can type on the form: the replay says why.
TEST_P(RefusedAnswers, GiveTheFormsOwnMessage) {
    const RefusalCase& c = GetParam();
    ReplayResult result = replay(c.answers);
    EXPECT_EQ(result.outcome, Outcome::Refused);
    EXPECT_EQ(result.message, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    LineInput, RefusedAnswers,
    testing::Values(
        RefusalCase{answersOf("n", "12", "20", "1\r5"),
                    "tolerance \"1\r5\": holds a character that cannot be typed on the form"},
        // The musical note is code 13 of the code page, the Enter key.
        RefusalCase{answersOf("n", "12\u266A", "20", "1"),
                    "supply voltage \"12\u266A\": holds a character that cannot be typed on the "
                    "form"},
        RefusalCase{answersOf("n\xff", "12", "20", "1"),
                    "type \"n\xff\": holds a character that cannot be typed on the form"}),
    [](const auto& info) { return test::answersName(info.param.answers.answers); });

// A table that fails gives the program's report, for the tools to print with status 1.
TEST(FailedDesign, ATableFaultGivesTheProgramsReport) {
    struct Case {
        const char* name;
        std::vector<double> onepercent; // the 1 % table; empty: no data directory at all
        const char* report;
    };
    const Case cases[] = {
        {"no data directory", {}, "Path not found in module MOLVERAN"},
        // Values single precision cannot hold: the resistors would be 0 ohms.
        {"values too small for single precision", {1e-300, 2e-300}, "Bad record in module"},
        {"a zero found nearest", {0, 1e9}, "Bad record in module"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDirectory dir;
        std::filesystem::path data = dir.path() / "no-such-directory";
        if (!c.onepercent.empty()) {
            data = dir.path();
            dir.writeTable("1RESARY.DAT", c.onepercent);
        }
        ReplayResult result = FormReplay(data).replay(answersOf("n", "12", "20", "1"));
        EXPECT_EQ(result.outcome, Outcome::Failed);
        EXPECT_EQ(result.message.rfind(c.report, 0), 0u) << result.message;
    }
}

} // namespace
} // namespace molveran
