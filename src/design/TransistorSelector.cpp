/*
 * Looks up the transistor for the design's supply voltage and copies its part and collector
 * current into the design, leaving the other fields as they came.
 */
#include "design/TransistorSelector.h"

#include "design/DesignRules.h"

namespace molveran {

namespace {

DesignRecord withTransistor(DesignRecord design, const Transistor& transistor) {
    design.transistorPart = transistor.part;
    design.collectorCurrent = transistor.collectorCurrent;
    return design;
}

} // namespace

DesignRecord TransistorSelector::selectNpnTransistor(DesignRecord design) const {
    // The lookup comes first because the next line moves the design away.
    const Transistor transistor = transistorFor(design.supplyVolts, false);
    return withTransistor(std::move(design), transistor);
}

DesignRecord TransistorSelector::selectPnpTransistor(DesignRecord design) const {
    const Transistor transistor = transistorFor(design.supplyVolts, true);
    return withTransistor(std::move(design), transistor);
}

} // namespace molveran
