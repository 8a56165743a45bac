#pragma once

#include "design/DesignRecord.h"
#include "design/StandardValueTable.h"

namespace molveran {

// Turns the accepted parameters into the timing capacitor and the resistors of the design.
class ComponentCalculator {
public:
    explicit ComponentCalculator(const StandardValueTable& table) : table_(table) {}

    // The design of the accepted answers (supply, frequency, tolerance and the chosen
    // transistor): the capacitor of the frequency band, the exact resistors and the standard
    // values of the tolerance class's table. The answers are kept as they are. Throws
    // TableError when the table cannot be read.
    [[nodiscard]] DesignRecord computeComponents(DesignRecord answers) const;

private:
    const StandardValueTable& table_;
};

} // namespace molveran
