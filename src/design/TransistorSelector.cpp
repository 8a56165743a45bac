/*
 * Copies the part and collector current that transistorFor gives for the record's supply voltage
 * into the record, so supplyVolts must be set before either selection is called.
 */
#include "design/TransistorSelector.h"

#include "design/DesignRules.h"

namespace molveran {

namespace {

void apply(DesignRecord& record, const Transistor& transistor) {
    record.transistorPart = transistor.part;
    record.collectorCurrent = transistor.collectorCurrent;
}

} // namespace

void TransistorSelector::selectNpnTransistor(DesignRecord& record) const {
    // isPnp stays as the reset left it: false.
    apply(record, transistorFor(record.supplyVolts, false));
}

void TransistorSelector::selectPnpTransistor(DesignRecord& record) const {
    apply(record, transistorFor(record.supplyVolts, true));
    record.isPnp = true;
}

} // namespace molveran
