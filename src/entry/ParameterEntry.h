#pragma once

#include "design/DesignRecord.h"
#include "design/TransistorSelector.h"
#include "screen/TextScreen.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// How the form ended: with four accepted answers, or with an answer beginning with S (start
// the design over) or Q (quit) at one of its questions.
enum class FormOutcome { Answered, StartOver, Quit };

// The text-mode form that asks for the four design parameters: NPN or PNP, supply voltage,
// frequency and resistor tolerance. Out-of-range supplies and frequencies are refused with a
// beep and the message the design rules give, and asked again; the transistor is selected as
// soon as the supply voltage is accepted.
class ParameterEntry {
public:
    ParameterEntry(TextScreen& screen, const TransistorSelector& selector);

    // Writes each answer into the record as it is given. On S and Q it returns at once, in the
    // colours of the question, and leaves the screen as it was.
    FormOutcome enterParameters(DesignRecord& record);

    // The letter that decides what an answer means (S, Q, N, P): its first character with a-z
    // turned into A-Z; empty for an empty answer.
    static std::string answerLetter(std::string_view answer);
    // What an answer ends the form with, if it does (S or Q).
    static std::optional<FormOutcome> endOf(std::string_view answer);

    // The rows of the question blocks.
    static constexpr int typeRow = 8;
    static constexpr int supplyRow = 11;
    static constexpr int frequencyRow = 13;
    static constexpr int toleranceRow = 15;

private:
    struct NumberQuestion;

    void drawFrame();
    // Lines of a question block in the block colours, one a row from the row given.
    void printBlock(int row, std::initializer_list<std::string_view> lines);
    // Prints a blank field in the answer colours, puts the cursor one column into it and reads
    // the answer there.
    std::string readField(int row, int column, int width);

    std::optional<FormOutcome> askDesignType(bool& isPnp);
    // Asks a number question until the rule accepts the stored value.
    std::optional<FormOutcome> askNumber(const NumberQuestion& question, float& field, bool isPnp);
    std::optional<FormOutcome> askTolerance(DesignRecord& record);
    void retryPrompt(int row, std::string_view message);

    TextScreen& screen_;
    const TransistorSelector& selector_;
};

} // namespace molveran
