#pragma once

#include "control/DesignRecord.h"
#include "design/StandardValueTable.h"
#include "screen/TextScreen.h"

namespace molveran {

// Turns the accepted parameters into the timing capacitor and the resistors of the design.
class ComponentCalculator {
public:
    ComponentCalculator(TextScreen& screen, StandardValueTable& table);

    void computeComponents(DesignRecord& record);

private:
    TextScreen& screen_;
    StandardValueTable& table_;
};

} // namespace molveran
