#pragma once

// Every field of a design record as one comparable value, so a test can say "nothing changed".

#include "design/DesignRecord.h"

#include <tuple>

namespace molveran::test {

inline auto recordFields(const DesignRecord& r) {
    return std::make_tuple(r.supplyVolts, r.frequencyHz, r.tolerancePercent, r.collectorCurrent,
                           r.timingCapacitor, r.baseResistorExact, r.collectorResistorExact,
                           r.baseResistor, r.collectorResistor, r.transistorPart, r.isPnp);
}

// A record whose every field holds a value no stage would write.
inline DesignRecord markedRecord() {
    DesignRecord r;
    r.supplyVolts = -7.25f;
    r.frequencyHz = 123.5f;
    r.tolerancePercent = 5;
    r.collectorCurrent = 0.5f;
    r.timingCapacitor = 0.25f;
    r.baseResistorExact = 1111;
    r.collectorResistorExact = 2222;
    r.baseResistor = 3333;
    r.collectorResistor = 4444;
    r.transistorPart = "XX";
    r.isPnp = false;
    return r;
}

} // namespace molveran::test
