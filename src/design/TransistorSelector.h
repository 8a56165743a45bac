#pragma once

#include "design/DesignRecord.h"

namespace molveran {

// Chooses the transistor for Q1 and Q2 and its collector current from the supply voltage, by
// the rule transistorFor: the design with them written in. The design type is the form's
// answer (isPnp), which the caller has taken; each selection applies its own rows.
class TransistorSelector {
public:
    [[nodiscard]] DesignRecord selectNpnTransistor(DesignRecord design) const;
    [[nodiscard]] DesignRecord selectPnpTransistor(DesignRecord design) const;
};

} // namespace molveran
