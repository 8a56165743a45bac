#pragma once

#include "control/DesignChecker.h"
#include "platform/web/WebHost.h"

#include <filesystem>
#include <memory>

namespace molveran {

// The designs of the page checked in the page itself: each design's netlist is simulated by
// ngspice compiled for the browser, in a worker of its own (PageChecks.js, check-worker.js),
// loaded when the first design is checked; the waveforms it sends back are judged here, as the
// check service judges them (simulate/CheckResult), and the verdict is in the program's words.
// The page never waits: the worker's answer wakes the host's wait (WebHost::workReady). A check
// destroyed before its answer (a design typed over) is cancelled, its worker ended. Where the
// simulator cannot be loaded, the verdict says so and how to check the design with
// molveran-check.
class PageChecker : public DesignChecker {
public:
    // dataDirectory: where the model cards are, in the program's own file system.
    PageChecker(WebHost& host, std::filesystem::path dataDirectory);

    std::unique_ptr<PendingCheck> start(const DesignRecord& design) override;

private:
    WebHost& host_;
    std::filesystem::path data_;
};

} // namespace molveran
