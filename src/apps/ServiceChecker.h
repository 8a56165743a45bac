#pragma once

#include "control/DesignChecker.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace molveran {

// The designs of a session checked by the check service (simulate/DesignCheck): each one
// simulated in a process of its own with its transistors' model card from the data directory,
// cancelled when the design is left, its verdict in the program's words. Where the simulation
// is not built (ngspice's library was missing), each design says it was not checked.
class ServiceChecker : public DesignChecker {
public:
    explicit ServiceChecker(std::filesystem::path dataDirectory);

    std::unique_ptr<PendingCheck> start(const DesignRecord& design) override;

private:
    std::filesystem::path data_;
    std::optional<bool> simulationFound_;
};

} // namespace molveran
