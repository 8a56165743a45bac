#pragma once

#include "control/DesignRecord.h"
#include "design/TransistorSelector.h"
#include "screen/TextScreen.h"

#include <string>
#include <string_view>

namespace molveran {

// The text-mode form that asks for the four design parameters: NPN or PNP, supply voltage,
// frequency and resistor tolerance. Out-of-range supplies and frequencies are refused with a
// beep and a message and asked again; the transistor is selected as soon as the supply voltage
// is accepted. An answer beginning with S at any question abandons the design (startOver), one
// beginning with Q ends the program.
class ParameterEntry {
public:
    ParameterEntry(TextScreen& screen, const TransistorSelector& selector);

    void enterParameters(DesignRecord& record);

private:
    enum class DesignType { Npn, Pnp };

    void drawFrame();
    // Prints a blank field in the answer colours, puts the cursor one column into it and reads
    // the answer there.
    std::string readField(int row, int column, int width);
    std::string answerLetter(std::string_view answer);
    // Acts on Q (ends the program) and S (sets startOver); true when the form must return.
    bool quitsOrStartsOver(std::string_view answer, DesignRecord& record);

    // Each question returns true when it was answered with S and the form must return at once.
    bool askDesignType(DesignRecord& record, DesignType& type);
    bool askSupplyVoltage(DesignRecord& record, DesignType type);
    bool askFrequency(DesignRecord& record);
    void askTolerance(DesignRecord& record);
    void retryPrompt(int row, std::string_view message);

    TextScreen& screen_;
    const TransistorSelector& selector_;
};

} // namespace molveran
