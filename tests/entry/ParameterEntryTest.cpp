/*
 * Plays scripted keys against the whole entry form and checks the screen, the bell, the cursor and
 * the design that comes out. Form joins an in-memory host, a text screen and the entry object, and
 * its run turns the ways the form can stop into an outcome. A form still waiting for a key has not
 * handed over its design, so designAfter replays the same keys on a fresh form and answers S to
 * get it. The tests go through the questions in order (type, supply, frequency, tolerance), then
 * through refusals, S and Q, unreadable numbers and the line input's own retry.
 */
#include "entry/ParameterEntry.h"

#include "control/TitleBar.h"

#include "platform/MemoryHost.h"
#include "screen/ProgramEnd.h"
#include "support/GoldenScreen.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {
namespace {

using test::rowBackground;
using test::rowForeground;
using test::rowText;

// What a number too large for a single, such as 1E300, becomes when it is stored in the record.
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();

// The single-precision values of the collector currents, exactly.
constexpr double milliamp = 0.001000000047497451305389404296875;
constexpr double threeMilliamps = 0.0030000000260770320892333984375;
constexpr double tenMilliamps = 0.00999999977648258209228515625;

// Used for stored numbers, so that the sign of a zero counts and the rounding to single precision
// is checked to the last bit.
std::uint32_t bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

// One form on a scripted screen, run until it returns, ends the program or waits for a key
// that was not typed.
struct Form {
    // Waiting means the script ran out while the form wanted a key. It is the normal result for a
    // test that looks at the screen in the middle of the form.
    enum class Outcome { Returned, Waiting, Ended };

    // The order of these members matters: they are initialised from top to bottom, and the screen
    // is built on the host and the entry on the screen.
    MemoryHost host;
    TextScreen screen{host};
    ParameterEntry entry{screen, titleBar};
    DesignRecord record;              // the design the form returned with
    std::optional<FormOutcome> ended; // how the form ended, when it returned
    // Stays -1 unless the program ended, so a check for status 0 cannot pass by accident.
    int exitStatus = -1;

    // Queues the keys and runs the form once from a default design. The outcome and the record are
    // copied out before a Q ends the program, so after Ended a test can still see that ended holds
    // Quit. When the script runs out or a number cannot be read, the exception skips those copies:
    // record keeps its defaults and ended stays empty.
    Outcome run(std::string_view keys) {
        host.type(keys);
        try {
            FormResult result = entry.enterParameters(DesignRecord{});
            ended = result.outcome;
            record = result.design;
            if (ended == FormOutcome::Quit) {
                // The design cycle ends the program on Q, in the colours the question left.
                screen.endProgram();
            }
            return Outcome::Returned;
        } catch (const ScriptEnded&) {
            return Outcome::Waiting;
        } catch (const ProgramEnd& end) {
            exitStatus = end.status;
            return Outcome::Ended;
        }
    }

    const Frame& frame() const { return host.lastFrame(); }
    // count cells of a row from a column: characters, foreground and background colours.
    std::string text(int row, int column, std::size_t count) const {
        // Columns count from 1 and string positions from 0, so column 46 starts at index 45.
        return rowText(frame(), row).substr(static_cast<std::size_t>(column - 1), count);
    }
    std::string foreground(int row, int column, std::size_t count) const {
        // The colour rows hold one character per cell, with 'F' for colour 15, so the same column
        // arithmetic works as for the text.
        return rowForeground(frame(), row).substr(static_cast<std::size_t>(column - 1), count);
    }
    std::string background(int row, int column, std::size_t count) const {
        return rowBackground(frame(), row).substr(static_cast<std::size_t>(column - 1), count);
    }
    // Waiting for a key with the visible cursor at this cell.
    bool waitsAt(int row, int column) const {
        const Cursor& c = frame().cursor;
        return c.visible && c.row == row && c.column == column;
    }
};

using Outcome = Form::Outcome;

// The design as the form holds it after the keys: what it returns with when S is answered at
// the question where the keys leave it.
DesignRecord designAfter(std::string_view keys) {
    // The keys must include the Enter of the last answer, so that the added S starts a new answer.
    // S leaves the design as it was, which makes the returned record the one the earlier answers
    // built. After a refusal the keys must also include the Enter at the prompt, because S means
    // nothing there.
    Form form;
    // EXPECT rather than ASSERT, because the fatal form needs a function that returns void. If the
    // form did not return, the caller gets a default record along with the reported failure.
    EXPECT_EQ(form.run(std::string(keys) + "s\r"), Outcome::Returned);
    EXPECT_EQ(form.ended, FormOutcome::StartOver);
    return form.record;
}

std::string repeated(std::size_t count, char c) {
    return std::string(count, c);
}

// The form after the answers p, -12, 1000 and 5: characters, foreground and background, 25
// rows of each between bars in golden/pnp-form.txt.
struct GoldenForm {
    std::array<std::string, 25> text;
    std::array<std::string, 25> foreground;
    std::array<std::string, 25> background;
};

GoldenForm goldenForm() {
    std::istringstream in(test::readFile(MOLVERAN_TEST_SOURCE_DIR "/golden/pnp-form.txt"));
    GoldenForm golden;
    std::string line;
    // The order of this list is the order of the sections in the file: characters, then
    // foreground, then background.
    for (auto* rows : {&golden.text, &golden.foreground, &golden.background}) {
        std::getline(in, line); // the section's heading
        for (std::string& row : *rows) {
            std::getline(in, line);
            // Drops the bar at each end, so a line of 82 characters gives the 80 cells of a row.
            // The bars keep trailing blanks visible in the file. A line shorter than two
            // characters is kept as it is and would then fail the comparison.
            row = line.size() >= 2 ? line.substr(1, line.size() - 2) : line;
        }
    }
    return golden;
}

// ---- The form as a whole -------------------------------------------------------------------

TEST(ParameterEntryForm, CompletedPnpFormMatchesGoldenScreen) {
    Form form;
    // Leftovers of an earlier screen, which the set-up must clear.
    form.screen.setColors(14, 4);
    form.screen.clearScreen();
    form.screen.moveCursor(12, 30);
    form.screen.printText("left over", true);

    ASSERT_EQ(form.run("p\r-12\r1000\r5\r"), Outcome::Returned);
    const GoldenForm golden = goldenForm();
    for (int row = 1; row <= TextRows; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Screen rows count from 1 and the golden arrays from 0.
        const auto index = static_cast<std::size_t>(row - 1);
        EXPECT_EQ(rowText(form.frame(), row), golden.text[index]);
        EXPECT_EQ(rowForeground(form.frame(), row), golden.foreground[index]);
        EXPECT_EQ(rowBackground(form.frame(), row), golden.background[index]);
    }
    // The bell belongs to refusals, and all four answers here were accepted.
    EXPECT_EQ(form.host.bellCount(), 0);
    EXPECT_FALSE(form.frame().cursor.visible);
}

TEST(ParameterEntryForm, CompletedPnpFormFillsTheRecord) {
    Form form;
    ASSERT_EQ(form.run("p\r-12\r1000\r5\r"), Outcome::Returned);
    const DesignRecord& r = form.record;
    EXPECT_EQ(bits(r.supplyVolts), bits(-12.0f));
    EXPECT_EQ(bits(r.frequencyHz), bits(1000.0f));
    EXPECT_EQ(bits(r.tolerancePercent), bits(5.0f));
    EXPECT_EQ(r.transistorPart, "2N5087");
    // A single widens to double without loss, so this compares the exact stored current with the
    // constant.
    EXPECT_EQ(static_cast<double>(r.collectorCurrent), milliamp);
    EXPECT_TRUE(r.isPnp);
    EXPECT_EQ(form.ended, FormOutcome::Answered);
    // Nothing else is the form's to write.
    EXPECT_EQ(r.timingCapacitor, 0.0f);
    EXPECT_EQ(r.baseResistorExact, 0.0f);
    EXPECT_EQ(r.collectorResistorExact, 0.0f);
    EXPECT_EQ(r.baseResistor, 0.0f);
    EXPECT_EQ(r.collectorResistor, 0.0f);
}

// The tolerance is asked on row 15 and the form returns on row 16, column 1, whatever was
// answered. The answers include an empty one, a negative one and one that overflows a single,
// since none of them is refused.
TEST(ParameterEntryForm, ReturnsInFieldColoursWithCursorBelowTheToleranceField) {
    const std::vector<std::string_view> toleranceAnswers = {"", "5", "-10", "1E300"};
    for (std::string_view answer : toleranceAnswers) {
        SCOPED_TRACE(std::string("tolerance answer \"") + std::string(answer) + "\"");
        Form form;
        ASSERT_EQ(form.run("n\r12\r1000\r" + std::string(answer) + "\r"), Outcome::Returned);
        EXPECT_EQ(form.screen.foreground(), 15);
        EXPECT_EQ(form.screen.background(), 1);
        EXPECT_EQ(form.screen.cursorRow(), 16);
        EXPECT_EQ(form.screen.cursorColumn(), 1);
    }
}

// Runs the keys that lead up to each question and stops there. The cursor waits one column inside
// the field: the type field starts in column 46 and the answer in 47, the supply field in 47 and
// the answer in 48.
TEST(ParameterEntryForm, EachQuestionReadsOneColumnIntoItsField) {
    struct Case {
        std::string_view keys;
        int row;
        int column;
    };
    const std::vector<Case> cases = {
        {"", 8, 47},               // type
        {"n\r", 11, 48},           // supply
        {"n\r12\r", 13, 43},       // frequency
        {"n\r12\r1000\r", 15, 55}, // tolerance
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + std::string(c.keys) + "\"");
        Form form;
        ASSERT_EQ(form.run(c.keys), Outcome::Waiting);
        EXPECT_TRUE(form.waitsAt(c.row, c.column));
        EXPECT_EQ(form.screen.foreground(), 15);
        EXPECT_EQ(form.screen.background(), 1);
        EXPECT_EQ(form.host.bellCount(), 0);
    }
}

// With no keys at all the form stops at the type question on row 8, so rows 11 to 23 must still be
// plain page background, colour 3.
TEST(ParameterEntryForm, LaterQuestionsAreNotShownBeforeTheirTurn) {
    Form form;
    ASSERT_EQ(form.run(""), Outcome::Waiting);
    for (int row = 11; row <= 23; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        EXPECT_EQ(rowText(form.frame(), row), repeated(80, ' '));
        EXPECT_EQ(rowBackground(form.frame(), row), repeated(80, '3'));
    }
}

// ---- Question 1: the design type -----------------------------------------------------------

TEST(ParameterEntryType, AnswersOtherThanNOrPMeanNpnAndSaySo) {
    struct Case {
        std::string_view answer;
        std::string_view field;      // columns 46 to 56 of row 8
        std::string_view background; // of the same cells
        bool pnp;
    };
    // The echo starts in column 47 and takes the field's colour with it, so the ten letters of
    // "xylophones" turn columns 47 to 56 to colour 1. The default then prints NPN over columns 47
    // to 49, which replaces "xyl" and leaves "ophones". An answer that starts with n or p stays as
    // typed. "  p" counts as PNP here: the leading blanks are echoed but do not decide the type.
    const std::vector<Case> cases = {
        {"", " NPN       ", "11111777777", false},
        {"x", " NPN       ", "11111777777", false},
        {"1", " NPN       ", "11111777777", false},
        {"xylophones", " NPNophones", "11111111111", false},
        {"n", " n         ", "11111777777", false},
        {"N", " N         ", "11111777777", false},
        {"nope", " nope      ", "11111777777", false},
        {"p", " p         ", "11111777777", true},
        {"Pnp", " Pnp       ", "11111777777", true},
        {"  p", "   p       ", "11111777777", true},
    };
    // An empty supply voltage is refused with a message that tells the two types apart.
    constexpr std::string_view npnMessage = " Should not less then 3 volts.            ";
    constexpr std::string_view pnpMessage = " Supply shouldn't be more then -3 volts.   ";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer \"") + std::string(c.answer) + "\"");
        Form form;
        // The second Enter is an empty supply voltage. It reads as 0, which both types refuse,
        // each with its own message, so the message on row 11 shows which type the form took.
        ASSERT_EQ(form.run(std::string(c.answer) + "\r\r"), Outcome::Waiting);
        EXPECT_EQ(form.text(8, 46, 11), c.field);
        EXPECT_EQ(form.foreground(8, 46, 5), "FFFFF");
        EXPECT_EQ(form.background(8, 46, 11), c.background);
        const std::string_view message = c.pnp ? pnpMessage : npnMessage;
        EXPECT_EQ(form.text(11, 19, message.size()), message);
        // The form takes the type at once, before the supply.
        EXPECT_EQ(designAfter(std::string(c.answer) + "\r").isPnp, c.pnp);
    }
}

// ---- Question 2: the supply voltage --------------------------------------------------------

constexpr std::string_view npnNegative = " NPN design requires +Vcc supply.          ";
// For NPN the sign has its own message: -12 gets npnNegative, while 0 and 2.9 get this one. The
// trailing blanks belong to the text and are compared as well.
constexpr std::string_view npnLow = " Should not less then 3 volts.            ";
constexpr std::string_view npnHigh = " Must be 40 volts or less for this design.";
// PNP mirrors the NPN rules: 3 and 12 have the wrong sign and get this message, while 0 and -2
// count as too close to zero and get pnpLow.
constexpr std::string_view pnpPositive = " PNP design requires -Vcc supply.          ";
constexpr std::string_view pnpLow = " Supply shouldn't be more then -3 volts.   ";
// -80 itself is accepted; -80.5 is the refused case.
constexpr std::string_view pnpHigh = " Must be -80 volts or more for this design.";

constexpr std::string_view frequencyNegative = " Frequency must be positive.          ";
constexpr std::string_view frequencyZero = " Frequeny must be greater then zero.";
// Given for positive frequencies outside 0.001 to 112000000, both ends being accepted. Zero and
// negative values have messages of their own.
constexpr std::string_view frequencyRange = " Beyond design range.                    ";

// These 28 characters start in column 19, so the reply to the prompt is typed from column 47.
constexpr std::string_view tryAgain = " Press <ENTER> to try again.";

// One refused answer and its expected traces: the message on the question's row, the prompt on the
// row below and the value left in the record.
struct Refusal {
    std::string_view keys; // up to and including the refused answer's Enter
    int row;               // of the question
    std::string_view message;
    float stored; // the refused value, as the record holds it
};

// Checks a refusal in two runs. The first stops at the prompt and looks at the bell, the message
// and the colours; the second goes on past the prompt to read what was stored. The keys must cause
// exactly one refusal, since one bell is expected.
void expectRefusal(const Refusal& c) {
    SCOPED_TRACE(std::string("keys \"") + std::string(c.keys) + "\"");
    Form form;
    ASSERT_EQ(form.run(c.keys), Outcome::Waiting);
    EXPECT_EQ(form.host.bellCount(), 1);
    EXPECT_EQ(form.text(c.row, 19, c.message.size()), c.message);
    EXPECT_EQ(form.foreground(c.row, 19, c.message.size()), repeated(c.message.size(), '0'));
    EXPECT_EQ(form.background(c.row, 19, c.message.size()), repeated(c.message.size(), '7'));
    // The prompt row is checked over the whole width of the block, columns 19 to 61: 28 characters
    // of prompt and 15 blanks.
    EXPECT_EQ(form.text(c.row + 1, 19, 43), std::string(tryAgain) + repeated(15, ' '));
    EXPECT_EQ(form.foreground(c.row + 1, 19, 43), repeated(43, '0'));
    EXPECT_EQ(form.background(c.row + 1, 19, 43), repeated(43, '7'));
    EXPECT_TRUE(form.waitsAt(c.row + 1, 47));
    // Enter at the prompt, then S at the question asked again.
    const DesignRecord refused = designAfter(std::string(c.keys) + "\r");
    // The row tells the question: 11 is the supply, and the other refusals in the tables are
    // frequencies on row 13. The tolerance does not come up, because it refuses nothing.
    const float stored = c.row == 11 ? refused.supplyVolts : refused.frequencyHz;
    EXPECT_EQ(bits(stored), bits(c.stored));
    // A refused supply must leave no transistor behind. A refused frequency is left out of this
    // check because the supply accepted before it has already chosen one.
    if (c.row == 11) {
        EXPECT_EQ(refused.transistorPart, "");
        EXPECT_EQ(refused.collectorCurrent, 0.0f);
    }
}

TEST(ParameterEntrySupply, OutOfRangeSuppliesAreStoredThenRefused) {
    // The cases sit just outside the limits or far beyond them. 40.00001 rounds to a single
    // slightly above 40 and is refused, unlike 40.000001, which rounds to 40. 1E300 can be read
    // but does not fit a single, so infinity is stored and then judged like any other value: too
    // high for NPN, wrong sign for PNP.
    const std::vector<Refusal> cases = {
        {"n\r2.9\r", 11, npnLow, 2.9f},
        {"n\r\r", 11, npnLow, 0.0f},
        {"n\r0\r", 11, npnLow, 0.0f},
        {"n\r-12\r", 11, npnNegative, -12.0f},
        {"n\r40.5\r", 11, npnHigh, 40.5f},
        {"n\r40.00001\r", 11, npnHigh, 40.00001f},
        {"n\r1E300\r", 11, npnHigh, infinity},
        {"n\r-1E300\r", 11, npnNegative, -infinity},
        {"p\r\r", 11, pnpLow, 0.0f},
        {"p\r0\r", 11, pnpLow, 0.0f},
        {"p\r-2\r", 11, pnpLow, -2.0f},
        {"p\r3\r", 11, pnpPositive, 3.0f},
        {"p\r12\r", 11, pnpPositive, 12.0f},
        {"p\r-80.5\r", 11, pnpHigh, -80.5f},
        {"p\r1E300\r", 11, pnpPositive, infinity},
        {"p\r-1E300\r", 11, pnpHigh, -infinity},
    };
    for (const Refusal& c : cases) {
        expectRefusal(c);
    }
}

TEST(ParameterEntrySupply, AcceptedSupplySelectsTheTransistor) {
    struct Case {
        std::string_view keys;
        float stored;
        std::string_view part;
        double current;
        bool pnp;
    };
    // The groups change just past 15 volts in size: 15 and -15 still give 2N5089 and 2N5087, while
    // 15.5 and -15.5 give 2N3904 and 2N3906. The smallest accepted supplies, 3 and -3, have
    // transistors and currents of their own. The rows with an empty answer or x check that the
    // default type leads to the NPN choices.
    const std::vector<Case> cases = {
        {"n\r3\r", 3.0f, "2N918", threeMilliamps, false},
        {"n\r2.9999999\r", 3.0f, "2N918", threeMilliamps, false}, // stored as 3
        {"n\r15\r", 15.0f, "2N5089", milliamp, false},
        {"\r12\r", 12.0f, "2N5089", milliamp, false},
        {"x\r15.5\r", 15.5f, "2N3904", milliamp, false},
        {"n\r40\r", 40.0f, "2N3904", milliamp, false},
        {"n\r40.000001\r", 40.0f, "2N3904", milliamp, false}, // stored as 40
        {"p\r-3\r", -3.0f, "MPSA56", tenMilliamps, true},
        {"p\r-12\r", -12.0f, "2N5087", milliamp, true},
        {"p\r-15\r", -15.0f, "2N5087", milliamp, true},
        {"p\r-15.5\r", -15.5f, "2N3906", milliamp, true},
        {"p\r-80\r", -80.0f, "2N3906", milliamp, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + std::string(c.keys) + "\"");
        Form form;
        ASSERT_EQ(form.run(c.keys), Outcome::Waiting);
        EXPECT_TRUE(form.waitsAt(13, 43)); // the frequency comes next
        EXPECT_EQ(form.host.bellCount(), 0);
        // The form above is still waiting at the frequency, so the record comes from a second run
        // with the same keys.
        const DesignRecord accepted = designAfter(c.keys);
        EXPECT_EQ(bits(accepted.supplyVolts), bits(c.stored));
        EXPECT_EQ(accepted.transistorPart, c.part);
        EXPECT_EQ(static_cast<double>(accepted.collectorCurrent), c.current);
        EXPECT_EQ(accepted.isPnp, c.pnp);
    }
}

// ---- Question 3: the frequency -------------------------------------------------------------

TEST(ParameterEntryFrequency, OutOfRangeFrequenciesAreStoredThenRefused) {
    // 0.00099999 and 112000008 lie just outside the two limits. Singles of this size are 8 apart,
    // so 112000008 is the first one above 112000000. 1E-300 is refused as zero, not as out of
    // range, because the test sees the stored single.
    const std::vector<Refusal> cases = {
        {"n\r12\r\r", 13, frequencyZero, 0.0f},
        {"n\r12\r0\r", 13, frequencyZero, 0.0f},
        {"n\r12\r1E-300\r", 13, frequencyZero, 0.0f}, // too small for a single: stored as 0
        {"n\r12\r-50\r", 13, frequencyNegative, -50.0f},
        {"n\r12\r-1E300\r", 13, frequencyNegative, -infinity},
        {"n\r12\r0.0005\r", 13, frequencyRange, 0.0005f},
        {"n\r12\r0.00099999\r", 13, frequencyRange, 0.00099999f},
        {"n\r12\r2E8\r", 13, frequencyRange, 2e8f},
        {"n\r12\r112000008\r", 13, frequencyRange, 112000008.0f},
        {"n\r12\r1E300\r", 13, frequencyRange, infinity},
    };
    for (const Refusal& c : cases) {
        expectRefusal(c);
    }
}

TEST(ParameterEntryFrequency, AcceptedFrequencyGoesOnToTheTolerance) {
    struct Case {
        std::string_view answer;
        float stored;
    };
    // Holds both ends of the range. "1e3" shows that the exponent may be written with a small e.
    const std::vector<Case> cases = {
        {"0.001", 0.001f},           {"1000", 1000.0f},           {"1e3", 1000.0f},
        {"112000000", 112000000.0f}, {"112000001", 112000000.0f}, // stored as 112000000
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer \"") + std::string(c.answer) + "\"");
        Form form;
        ASSERT_EQ(form.run("p\r-5\r" + std::string(c.answer) + "\r"), Outcome::Waiting);
        EXPECT_TRUE(form.waitsAt(15, 55));
        EXPECT_EQ(form.host.bellCount(), 0);
        EXPECT_EQ(bits(designAfter("p\r-5\r" + std::string(c.answer) + "\r").frequencyHz),
                  bits(c.stored));
    }
}

// ---- Question 4: the tolerance -------------------------------------------------------------

TEST(ParameterEntryTolerance, AnyNumberIsStoredWithoutATest) {
    struct Case {
        std::string_view answer;
        float stored;
    };
    // Text without a number reads as 0, and the sign and the size do not matter. This is the last
    // question, so one Enter after any of these answers finishes the form.
    const std::vector<Case> cases = {
        {"", 0.0f},
        {"five", 0.0f},
        {"0", 0.0f},
        {"1", 1.0f},
        {"5", 5.0f},
        {"7", 7.0f},
        {"10", 10.0f},
        {"12", 12.0f},
        {"-10", -10.0f},
        {"1E-300", 0.0f},
        // Around the top of the single-precision range: below the midpoint between the largest
        // single and 2^128 a value rounds to the largest single, from the midpoint on it is an
        // infinity of its sign.
        {"3.4028234E38", largest},
        {"3.4028235677973362E38", largest},
        {"-3.4028235677973362E38", -largest},
        {"3.4028235677973366E38", infinity},
        {"-3.4028235677973366E38", -infinity},
        {"1E300", infinity},
        {"-1E300", -infinity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("answer \"") + std::string(c.answer) + "\"");
        Form form;
        ASSERT_EQ(form.run("n\r12\r1000\r" + std::string(c.answer) + "\r"), Outcome::Returned);
        EXPECT_EQ(form.host.bellCount(), 0);
        EXPECT_EQ(bits(form.record.tolerancePercent), bits(c.stored));
        EXPECT_EQ(form.ended, FormOutcome::Answered);
    }
}

// ---- The refusal step ----------------------------------------------------------------------

TEST(ParameterEntryRetry, MessageCoversOnlyItsOwnLength) {
    // The message is printed over the answer and does not clear the rest of the row, so a long
    // answer shows beyond its end.
    struct Case {
        std::string_view keys;
        int row;
        std::string_view message;
        int tailColumn;              // the first column after the message
        std::string_view tail;       // what the question row still shows from there
        std::string_view background; // of the same cells
    };
    // The first answer leaves four zeros in columns 55 to 58 in the field's colour, then the
    // block's colour 7. The second leaves three zeros in columns 61 to 63; column 64 lies past the
    // block, which ends in column 61, and so shows the page's colour 3.
    const std::vector<Case> cases = {
        // The answer's echo runs from column 43 to 58; the message ends in column 54.
        {"n\r12\r0000000000000000\r", 13, frequencyZero, 55, "0000   ", "1111777"},
        // The answer's echo runs from column 48 to 63; the message ends in column 60.
        {"n\r41.0000000000000\r", 11, npnHigh, 61, "000 ", "1113"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + std::string(c.keys) + "\"");
        Form form;
        ASSERT_EQ(form.run(c.keys), Outcome::Waiting);
        EXPECT_EQ(form.text(c.row, 19, c.message.size()), c.message);
        EXPECT_EQ(form.text(c.row, c.tailColumn, c.tail.size()), c.tail);
        EXPECT_EQ(form.background(c.row, c.tailColumn, c.tail.size()), c.background);
    }
}

TEST(ParameterEntryRetry, ReplyEchoesAfterThePromptAndIsClearedByTheRedraw) {
    Form waiting;
    ASSERT_EQ(waiting.run("n\r\rhello"), Outcome::Waiting);
    // The prompt's 28 cells, the 5 typed letters and 10 blanks make up the 43 cells of the block.
    // The reply keeps the block's colours and moves the cursor from column 47 to 52.
    EXPECT_EQ(waiting.text(12, 19, 43), std::string(tryAgain) + "hello" + repeated(10, ' '));
    EXPECT_EQ(waiting.foreground(12, 19, 43), repeated(43, '0'));
    EXPECT_EQ(waiting.background(12, 19, 43), repeated(43, '7'));
    EXPECT_TRUE(waiting.waitsAt(12, 52));

    Form asked;
    ASSERT_EQ(asked.run("n\r\rhello\r"), Outcome::Waiting);
    EXPECT_TRUE(asked.waitsAt(11, 48));
    EXPECT_EQ(asked.text(11, 19, 43), " Supply voltage (in volts)=                ");
    // The question is drawn afresh: 28 cells of block colour, the empty five-cell field from
    // column 47, then 10 more cells of block colour. Neither the message nor the refused answer
    // may remain.
    EXPECT_EQ(asked.background(11, 19, 43), "7777777777777777777777777777111117777777777");
    EXPECT_EQ(asked.text(12, 19, 43), repeated(43, ' '));
    EXPECT_EQ(asked.background(12, 19, 43), repeated(43, '7'));
    EXPECT_EQ(asked.host.bellCount(), 1);
}

// The reply at the prompt is read and dropped. In "n, Enter, Enter, s, Enter" the second Enter is
// the refused empty supply and s is the reply to the prompt, so the form asks for the supply again
// and neither returns nor ends.
TEST(ParameterEntryRetry, StartOverAndQuitAreNotRecognisedAtThePrompt) {
    struct Case {
        std::string_view keys;
        int row; // of the question asked again
        int column;
    };
    const std::vector<Case> cases = {
        {"n\r\rs\r", 11, 48},    {"n\r\rStart over\r", 11, 48}, {"n\r\rq\r", 11, 48},
        {"p\r\rQuit\r", 11, 48}, {"n\r12\r0\rS\r", 13, 43},     {"n\r12\r0\rq\r", 13, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + std::string(c.keys) + "\"");
        Form form;
        ASSERT_EQ(form.run(c.keys), Outcome::Waiting);
        EXPECT_TRUE(form.waitsAt(c.row, c.column));
        EXPECT_EQ(form.ended, std::nullopt);
        EXPECT_EQ(form.host.bellCount(), 1);
    }
}

TEST(ParameterEntryRetry, RefusalAsksOnlyTheSameQuestionAgain) {
    struct Case {
        std::string_view keys;
        int bells;
        std::string_view typeField;   // row 8, columns 46 to 50
        std::string_view supplyField; // row 11, columns 47 to 51
        float supply;
        float frequency;
        std::string_view part;
    };
    // Each refusal takes one more Enter for its prompt. In the last row the supply is refused for
    // an empty answer, 12 and -80.5 before -80 is taken, and the frequency for an empty answer and
    // 2e8 before 50 is taken, which makes five bells. The type stays as first answered throughout,
    // and the record keeps the last value of each number.
    const std::vector<Case> cases = {
        {"x\r2\r\r12\r1000\r1\r", 1, " NPN ", " 12  ", 12.0f, 1000.0f, "2N5089"},
        {"n\r12\r0\r\r-5\r\r1000\r5\r", 2, " n   ", " 12  ", 12.0f, 1000.0f, "2N5089"},
        {"p\r\r\r12\r\r-80.5\r\r-80\r\r\r2e8\r\r50\r10\r", 5, " p   ", " -80 ", -80.0f, 50.0f,
         "2N3906"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + std::string(c.keys) + "\"");
        Form form;
        ASSERT_EQ(form.run(c.keys), Outcome::Returned);
        EXPECT_EQ(form.host.bellCount(), c.bells);
        EXPECT_EQ(form.text(8, 46, 5), c.typeField);
        EXPECT_EQ(form.text(11, 47, 5), c.supplyField);
        EXPECT_EQ(bits(form.record.supplyVolts), bits(c.supply));
        EXPECT_EQ(bits(form.record.frequencyHz), bits(c.frequency));
        EXPECT_EQ(form.record.transistorPart, c.part);
    }
}

// ---- S and Q at the questions --------------------------------------------------------------

TEST(ParameterEntryStartOver, SAtAnyQuestionReturnsAtOnceLeavingTheScreen) {
    struct Case {
        std::string_view keys; // up to the answer, without its Enter
        int foreground;        // the colours the form returns in
        int background;
        bool pnp;
        float supply;
        float frequency;
    };
    // The colours are those of the question that was left: 15 on 1 at the type and the tolerance,
    // 0 on 7 at the supply and the frequency. Any word that starts with s will do, also after
    // blanks, as "  stop" shows.
    const std::vector<Case> cases = {
        {"s", 15, 1, false, 0.0f, 0.0f},
        {"Start again", 15, 1, false, 0.0f, 0.0f},
        {"n\rS", 0, 7, false, 0.0f, 0.0f},
        {"p\r  stop", 0, 7, true, 0.0f, 0.0f},
        {"n\r\r\rs", 0, 7, false, 0.0f, 0.0f}, // after a refusal, which stored 0
        {"n\r12\rsomething", 0, 7, false, 12.0f, 0.0f},
        {"n\r12\r1000\rS", 15, 1, false, 12.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + std::string(c.keys) + "\"");
        // Runs the same keys without the final Enter, to have the screen as it was just before the
        // answer was taken. The returned form must show the same characters, so S neither clears
        // nor prints anything.
        Form before;
        ASSERT_EQ(before.run(c.keys), Outcome::Waiting);
        Form form;
        ASSERT_EQ(form.run(std::string(c.keys) + "\r"), Outcome::Returned);
        EXPECT_EQ(form.ended, FormOutcome::StartOver);
        EXPECT_EQ(form.frame().text, before.frame().text);
        EXPECT_EQ(form.screen.foreground(), c.foreground);
        EXPECT_EQ(form.screen.background(), c.background);
        EXPECT_EQ(bits(form.record.supplyVolts), bits(c.supply));
        EXPECT_EQ(bits(form.record.frequencyHz), bits(c.frequency));
        // S at the tolerance question is not read as a number, so the tolerance keeps its default.
        EXPECT_EQ(bits(form.record.tolerancePercent), bits(0.0f));
        EXPECT_EQ(form.record.isPnp, c.pnp);
    }
}

// The form itself returns with Quit, and Form::run then ends the program as the design cycle
// would. The expected colours are those of the question where Q was typed, so the test also shows
// that the form does not reset them on the way out.
TEST(ParameterEntryQuit, QAtAnyQuestionClearsInTheCurrentColoursAndEnds) {
    struct Case {
        std::string_view keys;
        char foreground;
        char background;
    };
    const std::vector<Case> cases = {
        {"q\r", 'F', '1'},        {"Quit\r", 'F', '1'},        {"n\rq\r", '0', '7'},
        {"p\r\r\rQ\r", '0', '7'}, {"n\r12\rquit\r", '0', '7'}, {"n\r12\r1000\rq\r", 'F', '1'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + std::string(c.keys) + "\"");
        Form form;
        ASSERT_EQ(form.run(c.keys), Outcome::Ended);
        EXPECT_EQ(form.exitStatus, 0);
        // Set before the program ended, so it tells an end through Q from an end through a number
        // that cannot be read.
        EXPECT_EQ(form.ended, FormOutcome::Quit);
        // The clear, and the last row cleared once more at the end, both in those colours.
        for (int row = 1; row <= TextRows; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(rowText(form.frame(), row), repeated(80, ' '));
            EXPECT_EQ(rowForeground(form.frame(), row), repeated(80, c.foreground));
            EXPECT_EQ(rowBackground(form.frame(), row), repeated(80, c.background));
        }
    }
}

} // namespace
} // namespace molveran

namespace molveran {
namespace {

// A number that cannot be read ends the program on the form with its report, after a key.
TEST(ParameterEntryNumber, ANumberThatCannotBeReadEndsTheProgramWithItsReport) {
    struct Case {
        std::string_view keys;
        std::string_view report;
    };
    // One case for each number question. 1E999 is too large even to be read, unlike 1E300, which
    // is stored as infinity. &H10000 is hexadecimal for 65536 and is reported as an overflow too,
    // while "5.5%" is a type mismatch.
    const Case cases[] = {
        {"n\r1E999\r", "Overflow in module MOLVERAN at address 505E:01E6"},
        {"n\r12\r&H10000\r", "Overflow in module MOLVERAN at address 505E:01E6"},
        {"n\r12\r1000\r5.5%\r", "Type mismatch in module MOLVERAN at address 505E:01E6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("keys \"") + std::string(c.keys) + "\"");
        Form form;
        // The keys are queued here instead of through run, so that a pause can stand between the
        // answer and the k that dismisses the report. That is why run gets an empty string below.
        form.host.type(c.keys).pause().type("k");
        ASSERT_EQ(form.run(""), Outcome::Ended);
        // Differs from the 0 of an end through Q.
        EXPECT_EQ(form.exitStatus, 255);
        bool shown = false;
        for (int row = 1; row <= TextRows; ++row) {
            // The row of the report depends on the question, so the whole screen is searched for a
            // row that begins with it.
            shown = shown || rowText(form.frame(), row).starts_with(c.report);
        }
        EXPECT_TRUE(shown);
        // An unreadable number is not a refusal: it rings no bell and the question is not asked
        // again.
        EXPECT_EQ(form.host.bellCount(), 0);
    }
}

TEST(ParameterEntryLineInput, ACommaIsAnsweredByTheLineInputBeforeTheFormSeesIt) {
    Form form;
    // "1,2" at the supply question: the line input asks again two rows below, from column 1.
    EXPECT_EQ(form.run("n\r1,2\r"), Outcome::Waiting);
    // The retry belongs to the line input, so the form has neither stored nor refused anything yet
    // and the bell stays silent.
    EXPECT_EQ(form.text(13, 1, 15), "Redo from start");
    EXPECT_TRUE(form.waitsAt(14, 1));
    EXPECT_EQ(form.host.bellCount(), 0);
    Form answered;
    // The second line, 12, takes the place of the whole first answer. The form then goes on to the
    // frequency question as if 12 had been typed at once.
    EXPECT_EQ(answered.run("n\r1,2\r12\r"), Outcome::Waiting);
    EXPECT_EQ(designAfter("n\r1,2\r12\r").supplyVolts, 12.0f);
    EXPECT_EQ(answered.host.bellCount(), 0);
    EXPECT_TRUE(answered.waitsAt(13, 43));
    // The frequency block covers columns 19 to 61 only; the message's start stays beside it.
    EXPECT_EQ(answered.text(13, 1, 15), "Redo from start");
}

} // namespace
} // namespace molveran
