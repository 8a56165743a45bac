#include "design/TransistorSelector.h"

namespace molveran {

void TransistorSelector::selectNpnTransistor(DesignRecord&) const {}
void TransistorSelector::selectPnpTransistor(DesignRecord&) const {}

} // namespace molveran
