#pragma once

#include "simulate/RunWatch.h"
#include "simulate/SimulationRun.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <ctime>
#include <limits>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace molveran {

// The simulator could not run the netlist; the message says why, in ngspice's words where it
// gave any.
struct SimulationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ngspice linked as a shared library: a netlist in, the measurements and waveforms out, with
// nothing printed. Everything ngspice would print goes to the log, a line at a time as it
// prints it ("stdout ..." or "stderr ...").
//
// The transient runs in ngspice's own thread ("bg_run") while this one waits for it to end, for
// the watch to stop it, or for the time to run out; every accepted time point passes the watch
// as ngspice makes it. Stopping ("bg_halt") changes nothing of the points before.
//
// The library keeps its circuits, results and options in globals of its own and is not
// re-entrant: there is one simulator in a process at a time (a second throws SimulationError),
// and a program that simulates many designs runs each in a process of its own.
//
// Used only where ngspice is linked: the simulation's own process (molveran-simulate) and the
// tests that compare it with ngspice in batch mode. Everything else asks DesignCheck.
class SpiceSimulator {
public:
    // log may be null: ngspice's output is then dropped.
    explicit SpiceSimulator(std::ostream* log);
    ~SpiceSimulator();
    SpiceSimulator(const SpiceSimulator&) = delete;
    SpiceSimulator& operator=(const SpiceSimulator&) = delete;

    // Loads the netlist (its first line is the title, its last ".end") and runs it within the
    // limits.
    SimulationRun run(std::string_view netlist, const RunLimits& limits = {});

    // Called by the library's callbacks, from its thread or this one.
    void printed(std::string_view line);
    void exitRequested(int status);
    void threadEnded(bool ended);
    void accepted(const double* values); // time, out1, out2, base1, base2

private:
    std::ostream* log_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;    // what ngspice printed on its standard output during a run
    std::string lastError_; // the last line it printed on its standard error
    bool exited_ = false;   // it asked to be unloaded: it cannot be used again
    bool running_ = false;  // its thread runs the transient
    std::optional<RunWatch> watch_;
    std::clock_t processorLimit_ = 0; // in std::clock's units
    std::optional<RunEnd> stop_;      // why the watch wants the run stopped
    std::size_t stopPoints_ = 0;      // the time points accepted when it said so
};

} // namespace molveran
