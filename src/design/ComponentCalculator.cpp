/*
 * Derives the capacitor and exact resistors from the answers, then has the table round both
 * resistors.
 */
#include "design/ComponentCalculator.h"

#include "design/DesignRules.h"

namespace molveran {

DesignRecord ComponentCalculator::computeComponents(DesignRecord design) const {
    design.timingCapacitor = timingCapacitorFor(design.frequencyHz);
    // Needs the capacitor stored just above: 150 Hz takes 1e-7 F, which gives about 47619 ohms.
    design.baseResistorExact = baseResistorExactFor(design.timingCapacitor, design.frequencyHz);
    design.collectorResistorExact =
        collectorResistorExactFor(design.supplyVolts, design.collectorCurrent);
    const std::string_view table = tableFileFor(design.tolerancePercent);
    return table_.roundToStandardValues(table, std::move(design));
}

} // namespace molveran
