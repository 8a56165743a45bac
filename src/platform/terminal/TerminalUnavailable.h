#pragma once

#include <stdexcept>

namespace molveran {

// There is no terminal to run in (no controlling terminal, or it is not a terminal).
struct TerminalUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace molveran
