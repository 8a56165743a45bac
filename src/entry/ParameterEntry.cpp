#include "entry/ParameterEntry.h"

namespace molveran {

ParameterEntry::ParameterEntry(TextScreen& screen, const TransistorSelector& selector)
    : screen_(screen), selector_(selector) {}

void ParameterEntry::enterParameters(DesignRecord&) { screen_.endProgram(); }

} // namespace molveran
