#include "entry/ParameterEntry.h"

#include "screen/NumberText.h"

#include <array>

namespace molveran {

namespace {

struct Colors {
    int foreground;
    int background;
};

constexpr Colors screenColors{0, 3};
constexpr Colors barColors{15, 1};
constexpr Colors blockColors{0, 7};
constexpr Colors fieldColors{15, 1};

constexpr int blockColumn = 19;
constexpr std::string_view blankLine = "                                           ";

constexpr std::string_view footer =
    "   Provide the required parameters then <ENTER>; <Q> to QUIT;  <S> START OVER   ";

constexpr std::string_view tryAgain = " Press <ENTER> to try again.";

} // namespace

// Where a question stands on the form: its block of grey lines from a row, its field, and the
// colours it leaves current after reading the answer.
struct QuestionLayout {
    Question question;
    int blockRow;
    std::array<std::string_view, 4> lines; // up to four; an empty one ends the block
    int row;                               // of the question and its field
    int field;                             // the field's first column; the answer starts after it
    int width;
    bool blockColorsAfter; // the block's colours after reading, or still the field's
};

namespace {

// The rows and columns of the form, question by question.
constexpr std::array<QuestionLayout, 4> layouts = {{
    {Question::DesignType,
     7,
     {blankLine, " NPN design or PNP design.                 ",
      " NOTE: On <ENTER> computer defaults to NPN.", blankLine},
     8,
     46,
     5,
     false},
    {Question::SupplyVoltage,
     11,
     {" Supply voltage (in volts)=                ", blankLine},
     11,
     47,
     5,
     true},
    {Question::Frequency,
     13,
     {" Frequency (in Hertz)=                     ", blankLine},
     13,
     42,
     11,
     true},
    // The colours stay those of the field: the form returns in them.
    {Question::Tolerance,
     15,
     {" Resistor tolerance (1, 5, or 10)=         ", " On <ENTER> computer defualts to 1%.       ",
      blankLine},
     15,
     54,
     4,
     false},
}};

} // namespace

ParameterEntry::ParameterEntry(TextScreen& screen, std::string_view titleBar)
    : screen_(screen), titleBar_(titleBar) {}

FormResult ParameterEntry::enterParameters(DesignRecord design) {
    drawFrame();
    for (const QuestionLayout& question : layouts) {
        AnswerStep step = ask(question, std::move(design));
        design = std::move(step.design);
        if (step.kind == AnswerStep::Kind::StartOver) {
            return {FormOutcome::StartOver, std::move(design)};
        }
        if (step.kind == AnswerStep::Kind::Quit) {
            return {FormOutcome::Quit, std::move(design)};
        }
    }
    return {FormOutcome::Answered, std::move(design)};
}

void ParameterEntry::drawFrame() {
    screen_.setTextMode();
    screen_.setColors(screenColors.foreground, screenColors.background);
    screen_.clearScreen();
    screen_.setColors(barColors.foreground, barColors.background);
    screen_.printAt(2, 1, titleBar_);
    // Row 25 lies below the print window: the line end after the footer scrolls rows 1 to 24 up
    // by one, so the header ends on row 1 above a blank bar on row 24.
    screen_.printAt(25, 1, footer);
}

AnswerStep ParameterEntry::ask(const QuestionLayout& question, DesignRecord design) {
    for (;;) {
        screen_.setColors(blockColors.foreground, blockColors.background);
        int row = question.blockRow;
        for (std::string_view line : question.lines) {
            if (line.empty()) {
                break;
            }
            screen_.printAt(row++, blockColumn, line);
        }

        // A blank field in the answer colours, and the answer read one column into it.
        screen_.setColors(fieldColors.foreground, fieldColors.background);
        screen_.printAt(question.row, question.field,
                        std::string(static_cast<std::size_t>(question.width), ' '));
        screen_.moveCursor(question.row, question.field + 1);
        const std::string answer = screen_.readLine("");
        if (question.blockColorsAfter) {
            screen_.setColors(blockColors.foreground, blockColors.background);
        }

        AnswerStep step;
        try {
            step = takeAnswer(question.question, answer, std::move(design));
        } catch (const NumberError& e) {
            screen_.fatalError(e.what(), numberErrorAddress);
        }
        if (step.npnByDefault) {
            // The field says so over what was typed.
            screen_.printAt(question.row, question.field + 1, "NPN");
        }
        if (step.kind != AnswerStep::Kind::Refused) {
            return step;
        }
        // The refused value stays stored until the next answer.
        design = std::move(step.design);
        retryPrompt(question.row, step.refusal);
    }
}

void ParameterEntry::retryPrompt(int row, std::string_view message) {
    screen_.soundBell();
    screen_.setColors(blockColors.foreground, blockColors.background);
    // The message covers only its own length; the rest of the question row stays as it was.
    screen_.printAt(row, blockColumn, message);
    screen_.moveCursor(row + 1, blockColumn);
    // Whatever is typed here only confirms the message: S and Q mean nothing at this prompt.
    static_cast<void>(screen_.readLine(tryAgain));
}

} // namespace molveran
