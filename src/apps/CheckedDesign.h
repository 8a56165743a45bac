#pragma once

#include "control/DesignChecker.h"
#include "simulate/CheckResult.h"

namespace molveran {

// A check's result in the words the program shows around its screen, whichever host checked
// it: the service's process (molveran, molveran-window) or the page's worker.
DesignVerdict designVerdict(const CheckResult& result);

} // namespace molveran
