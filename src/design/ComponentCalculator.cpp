#include "design/ComponentCalculator.h"

namespace molveran {

ComponentCalculator::ComponentCalculator(TextScreen& screen, StandardValueTable& table)
    : screen_(screen), table_(table) {}

void ComponentCalculator::computeComponents(DesignRecord&) {}

} // namespace molveran
