#pragma once

#include "design/DesignRecord.h"
#include "entry/FormRules.h"
#include "screen/TextScreen.h"

#include <string>
#include <string_view>

namespace molveran {

// What the form gives: how it ended, and the design with the answers it took (all four when
// Answered, as far as it came on S).
struct FormResult {
    FormOutcome outcome = FormOutcome::Answered;
    DesignRecord design;
};

// Where a question stands on the form (rows, columns, colours).
struct QuestionLayout;

// The text-mode form that asks for the four design parameters: NPN or PNP, supply voltage,
// frequency and resistor tolerance. It shows each question and reads its answer; what the
// answer means is the form's rules' (takeAnswer): out-of-range supplies and frequencies are
// refused with a beep and the rules' message and asked again, and the transistor is selected
// as soon as the supply voltage is accepted.
class ParameterEntry {
public:
    // The title bar is the header of the form (80 characters).
    ParameterEntry(TextScreen& screen, std::string_view titleBar);

    // The design with the answers taken into it. On S and Q it returns at once, in the colours
    // of the question, and leaves the screen as it was.
    [[nodiscard]] FormResult enterParameters(DesignRecord design);

private:
    void drawFrame();
    // Asks one question until its answer is taken: the block, the field, the answer; the
    // refusal step and the question again while the rules refuse it.
    AnswerStep ask(const QuestionLayout& question, DesignRecord design);
    void retryPrompt(int row, std::string_view message);

    TextScreen& screen_;
    std::string_view titleBar_;
};

} // namespace molveran
