#pragma once

#include "control/DesignChecker.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace molveran {

// The designs of a session checked by the check service (simulate/DesignCheck): each one
// simulated in a process of its own with its transistors' model card from the data directory,
// cancelled when the design is left, its verdict in the program's words. Where a design does
// not hold, the answers nearby that hold are looked for next, in molveran-suggest (a process of
// its own beside molveran-simulate, which runs the thirty checks of simulate/Suggestions), whose
// output wakes the host's wait as the check's does; a design left meanwhile ends that too.
// Where the simulation is not built (ngspice's library was missing), each design says it was
// not checked.
class ServiceChecker : public DesignChecker {
public:
    explicit ServiceChecker(std::filesystem::path dataDirectory);

    std::unique_ptr<PendingCheck> start(const DesignRecord& design) override;

private:
    std::filesystem::path data_;
    std::optional<bool> simulationFound_;
};

} // namespace molveran
