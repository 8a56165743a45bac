#pragma once

#include "design/DesignRecord.h"

#include <string>
#include <vector>

namespace molveran {

// The parts list of a computed design exactly as the program shows it beside the schematic:
// rows 15 to 24 of the canvas from column 3 (Q1, Q2, R1 to R4, C1, C2, the supply and the
// frequency), as UTF-8 text without trailing blanks. The schematic and the parts panel are
// drawn on an in-memory screen by the program's own stages.
std::vector<std::string> partsList(const DesignRecord& design);

} // namespace molveran
