#pragma once

#include "control/DesignRecord.h"
#include "design/TransistorSelector.h"
#include "screen/TextScreen.h"

namespace molveran {

// The text-mode form that asks for the four design parameters.
class ParameterEntry {
public:
    ParameterEntry(TextScreen& screen, const TransistorSelector& selector);

    void enterParameters(DesignRecord& record);

private:
    TextScreen& screen_;
    const TransistorSelector& selector_;
};

} // namespace molveran
