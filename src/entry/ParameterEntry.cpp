#include "entry/ParameterEntry.h"

#include "design/DesignRules.h"
#include "design/SinglePrecision.h"
#include "screen/TitleBar.h"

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

constexpr std::string_view typeQuestion = " NPN design or PNP design.                 ";
constexpr std::string_view typeNote = " NOTE: On <ENTER> computer defaults to NPN.";
constexpr int typeField = 46;

constexpr std::string_view toleranceQuestion = " Resistor tolerance (1, 5, or 10)=         ";
constexpr std::string_view toleranceNote = " On <ENTER> computer defualts to 1%.       ";
constexpr int toleranceField = 54;

constexpr std::string_view tryAgain = " Press <ENTER> to try again.";

} // namespace

// A question whose answer is a number that a design rule may refuse: its block (the question
// row and a blank row below), its field, and the rule.
struct ParameterEntry::NumberQuestion {
    int row;
    std::string_view text;
    int field;
    int width;
    std::optional<std::string_view> (*refusal)(float value, bool isPnp);
};

ParameterEntry::ParameterEntry(TextScreen& screen, const TransistorSelector& selector)
    : screen_(screen), selector_(selector) {}

std::string ParameterEntry::answerLetter(std::string_view answer) {
    return TextScreen::upperCase(answer.substr(0, 1));
}

std::optional<FormOutcome> ParameterEntry::endOf(std::string_view answer) {
    const std::string letter = answerLetter(answer);
    if (letter == "Q") {
        return FormOutcome::Quit;
    }
    if (letter == "S") {
        return FormOutcome::StartOver;
    }
    return std::nullopt;
}

FormOutcome ParameterEntry::enterParameters(DesignRecord& record) {
    static constexpr NumberQuestion supply{
        supplyRow, " Supply voltage (in volts)=                ", 47, 5,
        [](float volts, bool isPnp) { return supplyRefusal(volts, isPnp); }};
    static constexpr NumberQuestion frequency{
        frequencyRow, " Frequency (in Hertz)=                     ", 42, 11,
        [](float hertz, bool) { return frequencyRefusal(hertz); }};

    drawFrame();
    bool isPnp = false; // the chosen type; the transistor selection writes it into the record
    if (auto end = askDesignType(isPnp)) {
        return *end;
    }
    if (auto end = askNumber(supply, record.supplyVolts, isPnp)) {
        return *end;
    }
    if (isPnp) {
        selector_.selectPnpTransistor(record);
    } else {
        selector_.selectNpnTransistor(record);
    }
    if (auto end = askNumber(frequency, record.frequencyHz, isPnp)) {
        return *end;
    }
    return askTolerance(record).value_or(FormOutcome::Answered);
}

void ParameterEntry::drawFrame() {
    screen_.setTextMode();
    screen_.setColors(screenColors.foreground, screenColors.background);
    screen_.clearScreen();
    screen_.setColors(barColors.foreground, barColors.background);
    screen_.printAt(2, 1, titleBar);
    // Row 25 lies below the print window: the line end after the footer scrolls rows 1 to 24 up
    // by one, so the header ends on row 1 above a blank bar on row 24.
    screen_.printAt(25, 1, footer);
}

std::string ParameterEntry::readField(int row, int column, int width) {
    screen_.setColors(fieldColors.foreground, fieldColors.background);
    screen_.printAt(row, column, std::string(static_cast<std::size_t>(width), ' '));
    screen_.moveCursor(row, column + 1);
    return screen_.readLine("");
}

void ParameterEntry::printBlock(int row, std::initializer_list<std::string_view> lines) {
    screen_.setColors(blockColors.foreground, blockColors.background);
    for (std::string_view line : lines) {
        screen_.printAt(row++, blockColumn, line);
    }
}

std::optional<FormOutcome> ParameterEntry::askDesignType(bool& isPnp) {
    printBlock(typeRow - 1, {blankLine, typeQuestion, typeNote, blankLine});

    const std::string answer = readField(typeRow, typeField, 5);
    if (auto end = endOf(answer)) {
        return end;
    }
    const std::string letter = answerLetter(answer);
    isPnp = letter == "P";
    if (!isPnp && letter != "N") {
        // Anything else means NPN, and the field says so over what was typed.
        screen_.printAt(typeRow, typeField + 1, "NPN");
    }
    return std::nullopt;
}

std::optional<FormOutcome> ParameterEntry::askNumber(const NumberQuestion& question, float& field,
                                                     bool isPnp) {
    for (;;) {
        printBlock(question.row, {question.text, blankLine});

        const std::string answer = readField(question.row, question.field, question.width);
        screen_.setColors(blockColors.foreground, blockColors.background);
        if (auto end = endOf(answer)) {
            return end;
        }
        field = toSingle(screen_.parseNumber(answer));
        auto message = question.refusal(field, isPnp);
        if (!message) {
            return std::nullopt;
        }
        retryPrompt(question.row, *message);
    }
}

std::optional<FormOutcome> ParameterEntry::askTolerance(DesignRecord& record) {
    printBlock(toleranceRow, {toleranceQuestion, toleranceNote, blankLine});

    // The colours stay those of the field: the form returns in them.
    const std::string answer = readField(toleranceRow, toleranceField, 4);
    if (auto end = endOf(answer)) {
        return end;
    }
    // Any number is stored as typed; the computation maps it to a table.
    record.tolerancePercent = toSingle(screen_.parseNumber(answer));
    return std::nullopt;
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
