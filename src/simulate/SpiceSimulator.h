#pragma once

#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

// The simulator could not run the netlist; the message says why, in ngspice's words where it
// gave any.
struct SimulationError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The node voltages of a transient run at the simulator's own time points (seconds, volts), as
// NetlistWriter names the nodes.
struct Traces {
    std::vector<double> time;
    std::vector<double> out1;  // Out #1, Q2's collector
    std::vector<double> out2;  // Out #2, Q1's collector
    std::vector<double> base1; // Q1's base
    std::vector<double> base2; // Q2's base
};

// What one run gives: the netlist's own measurements, as ngspice prints them in batch mode, and
// the waveforms.
struct SimulationRun {
    std::map<std::string, double> measurements; // those that succeeded, by name
    std::vector<std::string> failed;            // the names of those that failed
    Traces traces;
};

// The measurements in text that ngspice prints, one a line ("frequency = 2.04814e+01", or
// "frequency = failed", with more words after the value for some kinds).
void readMeasurements(std::string_view output, SimulationRun& run);

// ngspice linked as a shared library: a netlist in, the measurements and waveforms out, with
// nothing printed. Everything ngspice would print goes to the log, a line at a time as it
// prints it ("stdout ..." or "stderr ...").
//
// The library keeps its circuits, results and options in globals of its own and is not
// re-entrant: there is one simulator in a process at a time (a second throws SimulationError),
// and a program that simulates many designs runs each in a process of its own.
class SpiceSimulator {
public:
    // log may be null: ngspice's output is then dropped.
    explicit SpiceSimulator(std::ostream* log);
    ~SpiceSimulator();
    SpiceSimulator(const SpiceSimulator&) = delete;
    SpiceSimulator& operator=(const SpiceSimulator&) = delete;

    // Loads the netlist (its first line is the title, its last ".end") and runs it.
    SimulationRun run(std::string_view netlist);

    // Called by the library's callbacks.
    void printed(std::string_view line);
    void exitRequested(int status);

private:
    std::ostream* log_;
    std::string output_;    // what ngspice printed on its standard output during a run
    std::string lastError_; // the last line it printed on its standard error
    bool exited_ = false;   // it asked to be unloaded: it cannot be used again
};

} // namespace molveran
