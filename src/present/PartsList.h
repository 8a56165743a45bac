#pragma once

#include "design/DesignRecord.h"

#include <string>
#include <vector>

namespace molveran {

// One line of the parts list: the designator at column 3 of its row and the value from its
// column, in code page 437 exactly as the panel prints them (the ohm sign is code 234). A
// number's text begins with its sign position and ends with the blank that separates it from
// the unit: " 4.7 K\xEA", " 100 pf", "- 12 Volts", " 1 kHz".
struct PartsListLine {
    static constexpr int designatorColumn = 3;

    int row;
    std::string designator; // "Q1", "R1", ..., "Vcc" or "-Vcc", "Freq"
    int valueColumn;        // 11 for the part number, 10 for a number
    std::string value;

    bool operator==(const PartsListLine&) const = default;
};

// The parts list of a computed design, in the order the panel prints it: Q1, Q2, the collector
// resistors R1 and R4, the base resistors R2 and R3, C1, C2, the supply and the frequency, each
// value in the unit it is shown in. The design keeps its own units.
std::vector<PartsListLine> partsList(const DesignRecord& design);

// The same lines top to bottom, each as its row shows it from column 3 and as UTF-8 text
// without trailing blanks: "R1      4.7 KΩ".
std::vector<std::string> partsListText(const DesignRecord& design);

} // namespace molveran
