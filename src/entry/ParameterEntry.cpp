#include "entry/ParameterEntry.h"

#include "screen/NumberText.h"

#include <optional>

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

constexpr std::string_view header =
    "                    VEKT - TRANSISTOR ASTABLE MULTIVIBRATOR                     ";
constexpr std::string_view footer =
    "   Provide the required parameters then <ENTER>; <Q> to QUIT;  <S> START OVER   ";

constexpr std::string_view typeQuestion = " NPN design or PNP design.                 ";
constexpr std::string_view typeNote = " NOTE: On <ENTER> computer defaults to NPN.";
constexpr int typeRow = 8;
constexpr int typeField = 46;

constexpr std::string_view supplyQuestion = " Supply voltage (in volts)=                ";
constexpr int supplyRow = 11;
constexpr int supplyField = 47;

constexpr std::string_view frequencyQuestion = " Frequency (in Hertz)=                     ";
constexpr int frequencyRow = 13;
constexpr int frequencyField = 42;

constexpr std::string_view toleranceQuestion = " Resistor tolerance (1, 5, or 10)=         ";
constexpr std::string_view toleranceNote = " On <ENTER> computer defualts to 1%.       ";
constexpr int toleranceRow = 15;
constexpr int toleranceField = 54;

constexpr std::string_view tryAgain = " Press <ENTER> to try again.";

// The first supply test that holds for the design type, in the order the form applies them.
std::optional<std::string_view> supplyRefusal(float volts, bool pnp) {
    if (!pnp) {
        if (volts < 0) {
            return " NPN design requires +Vcc supply.          ";
        }
        if (volts < 3) {
            return " Should not less then 3 volts.            ";
        }
        if (volts > 40) {
            return " Must be 40 volts or less for this design.";
        }
        return std::nullopt;
    }
    if (volts > 0) {
        return " PNP design requires -Vcc supply.          ";
    }
    if (volts > -3) {
        return " Supply shouldn't be more then -3 volts.   ";
    }
    if (volts < -80) {
        return " Must be -80 volts or more for this design.";
    }
    return std::nullopt;
}

// The first frequency test that holds. The lower limit is the single nearest to 0.001, compared
// with the stored single, so that an answer of 0.001 is accepted.
std::optional<std::string_view> frequencyRefusal(float hertz) {
    if (hertz < 0) {
        return " Frequency must be positive.          ";
    }
    if (hertz == 0) {
        return " Frequeny must be greater then zero.";
    }
    if (hertz < 0.001f) {
        return " Beyond design range.                    ";
    }
    if (hertz > 112000000.0f) {
        return " Beyond design range.                    ";
    }
    return std::nullopt;
}

} // namespace

ParameterEntry::ParameterEntry(TextScreen& screen, const TransistorSelector& selector)
    : screen_(screen), selector_(selector) {}

void ParameterEntry::enterParameters(DesignRecord& record) {
    drawFrame();
    DesignType type = DesignType::Npn;
    if (askDesignType(record, type) || askSupplyVoltage(record, type) || askFrequency(record)) {
        return;
    }
    askTolerance(record);
}

void ParameterEntry::drawFrame() {
    screen_.setTextMode();
    screen_.setColors(screenColors.foreground, screenColors.background);
    screen_.clearScreen();
    screen_.setColors(barColors.foreground, barColors.background);
    screen_.printAt(2, 1, header);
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

std::string ParameterEntry::answerLetter(std::string_view answer) {
    return TextScreen::upperCase(screen_.leftChars(answer, 1));
}

bool ParameterEntry::quitsOrStartsOver(std::string_view answer, DesignRecord& record) {
    const std::string letter = answerLetter(answer);
    if (letter == "Q") {
        // Clears in whatever colours the question left current.
        screen_.endProgram();
    }
    if (letter == "S") {
        record.startOver = true;
        return true;
    }
    return false;
}

bool ParameterEntry::askDesignType(DesignRecord& record, DesignType& type) {
    screen_.setColors(blockColors.foreground, blockColors.background);
    screen_.printAt(typeRow - 1, blockColumn, blankLine);
    screen_.printAt(typeRow, blockColumn, typeQuestion);
    screen_.printAt(typeRow + 1, blockColumn, typeNote);
    screen_.printAt(typeRow + 2, blockColumn, blankLine);

    const std::string answer = readField(typeRow, typeField, 5);
    if (quitsOrStartsOver(answer, record)) {
        return true;
    }
    const std::string letter = answerLetter(answer);
    if (letter == "P") {
        type = DesignType::Pnp;
    } else {
        type = DesignType::Npn;
        if (letter != "N") {
            // Anything else means NPN, and the field says so over what was typed.
            screen_.printAt(typeRow, typeField + 1, "NPN");
        }
    }
    return false;
}

bool ParameterEntry::askSupplyVoltage(DesignRecord& record, DesignType type) {
    for (;;) {
        screen_.setColors(blockColors.foreground, blockColors.background);
        screen_.printAt(supplyRow, blockColumn, supplyQuestion);
        screen_.printAt(supplyRow + 1, blockColumn, blankLine);

        const std::string answer = readField(supplyRow, supplyField, 5);
        screen_.setColors(blockColors.foreground, blockColors.background);
        if (quitsOrStartsOver(answer, record)) {
            return true;
        }
        record.supplyVolts = toSingle(screen_.parseNumber(answer));
        if (auto message = supplyRefusal(record.supplyVolts, type == DesignType::Pnp)) {
            retryPrompt(supplyRow, *message);
            continue;
        }
        break;
    }
    if (type == DesignType::Pnp) {
        selector_.selectPnpTransistor(record);
    } else {
        selector_.selectNpnTransistor(record);
    }
    return false;
}

bool ParameterEntry::askFrequency(DesignRecord& record) {
    for (;;) {
        screen_.setColors(blockColors.foreground, blockColors.background);
        screen_.printAt(frequencyRow, blockColumn, frequencyQuestion);
        screen_.printAt(frequencyRow + 1, blockColumn, blankLine);

        const std::string answer = readField(frequencyRow, frequencyField, 11);
        screen_.setColors(blockColors.foreground, blockColors.background);
        if (quitsOrStartsOver(answer, record)) {
            return true;
        }
        record.frequencyHz = toSingle(screen_.parseNumber(answer));
        if (auto message = frequencyRefusal(record.frequencyHz)) {
            retryPrompt(frequencyRow, *message);
            continue;
        }
        return false;
    }
}

void ParameterEntry::askTolerance(DesignRecord& record) {
    screen_.setColors(blockColors.foreground, blockColors.background);
    screen_.printAt(toleranceRow, blockColumn, toleranceQuestion);
    screen_.printAt(toleranceRow + 1, blockColumn, toleranceNote);
    screen_.printAt(toleranceRow + 2, blockColumn, blankLine);

    // The colours stay those of the field: the form returns in them.
    const std::string answer = readField(toleranceRow, toleranceField, 4);
    if (quitsOrStartsOver(answer, record)) {
        return;
    }
    // Any number is stored as typed; the computation maps it to a table.
    record.tolerancePercent = toSingle(screen_.parseNumber(answer));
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
