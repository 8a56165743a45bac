#pragma once

#include "design/DesignRecord.h"

#include <string>
#include <string_view>

namespace molveran {

// The SPICE netlist of a finished design: the supply, R1 to R4, C1 and C2 with the record's
// standard values, Q1 and Q2 with the part's model card, a transient analysis of forty
// periods of the designed frequency started from unequal halves, and measurements of the
// frequency, the duty cycle and the swing at Out #1; of the waveforms only the four node
// voltages are kept (.save). Written for ngspice in batch mode.
//
// The circuit is the one the schematic shows: each collector through its collector resistor
// (R1 for Q1, R4 for Q2) to the supply, each emitter to ground; C1 couples Q1's collector to
// the foot of R2 and Q2's base, C2 couples Q2's collector to the foot of R3 and Q1's base. Out
// #2 is Q1's collector, Out #1 Q2's. A PNP design is the same circuit on a negative supply.
class NetlistWriter {
public:
    static constexpr int periods = 40;        // simulated, of the designed frequency
    static constexpr int settlingPeriods = 4; // not measured: the start differs from the rest
    static constexpr int measuredPeriods = 10;
    static constexpr int stepsPerPeriod = 200;

    // The record is a computed design; modelCard is the text
    // of the part's card and defines ModelCard::modelName(transistorPart); caption is a line of
    // text for the heading, such as the answers the design came from.
    std::string write(const DesignRecord& record, std::string_view modelCard,
                      std::string_view caption) const;

    // The values of the parts of one circuit as built: each resistor, each capacitor and the
    // model of each transistor on its own. The heading's comments keep the design's values.
    struct PartValues {
        float r1, r2, r3, r4; // ohms
        float c1, c2;         // farads
        std::string q1Model, q2Model;
    };
    // The design's own: R1 = R4, R2 = R3, C1 = C2, both transistors the part's model.
    static PartValues nominal(const DesignRecord& record);
    // The netlist of the design built with these parts; modelCards defines both models.
    std::string write(const DesignRecord& record, std::string_view modelCards,
                      std::string_view caption, const PartValues& parts) const;

    // A single-precision value as the shortest decimal text that reads back as the same value.
    static std::string exact(float value);
};

} // namespace molveran
