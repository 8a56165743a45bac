#pragma once

// The check as a service: one simulation of one design, in a child process of its own, bounded
// in time and memory, with the result as a value. molveran-check uses it, and so can any host:
// it never blocks and never spins.
//
// How a host uses it (the terminal host, the window, a tool):
//
//     std::optional<DesignCheck> check;
//     ...
//     // A design has been computed: check it. Replacing the check cancels the one before
//     // (its process is killed and reaped), so a design typed over starts no second verdict.
//     check.emplace(checkRequest(design, card));
//     ...
//     // In the event loop, beside the terminal's or window's own descriptors:
//     //   poll for POLLIN on check->fd() (-1 once the check is over: leave it out), and wake
//     //   no later than check->deadline().
//     // Whenever the descriptor is readable, or the deadline has passed:
//     if (check && check->advance()) {
//         const CheckResult& r = check->result(); // r.verdict.summary: "holds: 151 Hz, ..."
//         ...                                     // show it; then check.reset()
//     }
//
// A host that waits in SDL_WaitEvent rather than poll() can wait for the descriptor in a
// thread of its own that only polls it and pushes an event; advance() and everything else
// belong to the host's own thread. DesignCheck is not thread-safe, and it is movable only as a
// whole (std::optional or std::unique_ptr).
//
// A typical design answers in 40 to 250 ms on this machine; every design within about a second,
// because the run stops once the design has latched and may do at most the work of
// CheckLimits (a design that needs more says "did not finish"). The child process:
//   - is molveran-simulate, found in libexec/molveran beside the running program's bin/ (the
//     build tree has the same layout);
//   - reads no ngspice init file: not .spiceinit from the current directory or the home
//     directory, not spinit from SPICE_LIB_DIR or SPICE_SCRIPTS; no SPICE_* or NGSPICE_*
//     variable reaches it, so the result is the same wherever and however it is started;
//   - is limited in memory (CheckLimits::memoryBytes) and processor time, killed with its
//     parent (PR_SET_PDEATHSIG), in a process group of its own (a Ctrl+C at the terminal
//     reaches the host, not the simulation), with no descriptor of the host's beyond its pipe;
//   - is killed at the deadline if it has not answered by then: the verdict is then
//     "did not finish".
// SIGCHLD is not used: the end of the child is seen as the end of its pipe, and it is reaped
// there (waitpid on its own process id), so a host's own SIGCHLD handling is left alone.

#include "platform/ChildProcess.h"
#include "simulate/CheckResult.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace molveran {

class DesignCheck {
public:
    // Starts the simulation; returns at once. A check that cannot even start is finished at
    // once, Failed.
    explicit DesignCheck(CheckRequest request, CheckLimits limits = {});
    // Cancels a check that has not finished: its process is killed and reaped.
    ~DesignCheck();
    DesignCheck(const DesignCheck&) = delete;
    DesignCheck& operator=(const DesignCheck&) = delete;

    // The descriptor to poll for POLLIN while the check runs; -1 once it has finished.
    int fd() const;
    // When advance() must be called even if the descriptor has said nothing.
    std::chrono::steady_clock::time_point deadline() const { return deadline_; }

    // Takes what the simulation has sent, without blocking; true once the result is there.
    bool advance();
    bool finished() const { return finished_; }
    // The result, once finished.
    const CheckResult& result() const { return result_; }

    // Ends the check now; finished() stays false and no result comes.
    void cancel();

private:
    void finish(int status);
    void fail(std::string why);
    void unfinishedRun(SimulationRun run);
    void stopped();

    CheckRequest request_;
    CheckLimits limits_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point deadline_;
    std::optional<ChildProcess> process_;
    std::string reply_;
    bool finished_ = false;
    CheckResult result_;
};

// Runs one check to its end, waiting for it (for a tool such as molveran-check).
CheckResult checkDesign(CheckRequest request, CheckLimits limits = {});

// Runs many checks to their ends, at most `jobs` at once (0: one for each processor), each in
// a process of its own; the results in the order of the requests.
std::vector<CheckResult> checkAll(std::vector<CheckRequest> requests, CheckLimits limits = {},
                                  int jobs = 0);

// Where the simulation's program is: libexec/molveran/molveran-simulate beside the running
// program's bin/.
std::filesystem::path simulationProgram();

} // namespace molveran
