#pragma once

#include "design/DesignRecord.h"

namespace molveran {

// Chooses the transistor for Q1 and Q2 and its collector current from the supply voltage, by
// the rule transistorFor, and writes them into the record.
class TransistorSelector {
public:
    void selectNpnTransistor(DesignRecord& record) const;
    void selectPnpTransistor(DesignRecord& record) const;
};

} // namespace molveran
