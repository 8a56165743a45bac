#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

// The node voltages of a transient run at the simulator's own time points (seconds, volts), as
// NetlistWriter names the nodes.
struct Traces {
    std::vector<double> time;
    std::vector<double> out1;  // Out #1, Q2's collector
    std::vector<double> out2;  // Out #2, Q1's collector
    std::vector<double> base1; // Q1's base
    std::vector<double> base2; // Q2's base
};

// How a transient run ended.
enum class RunEnd {
    Finished,   // it ran to its end; the netlist's measurements were made
    Latched,    // stopped early: every node had stood still for several periods
    OverBudget, // stopped: it needed more time points or processor time than a run may take
    OverTime,   // stopped: it took longer on the clock than a run may take
};

// What one run gives: the netlist's own measurements, as ngspice prints them in batch mode (only
// when it finished), the waveforms up to where it ended, and how it ended.
struct SimulationRun {
    std::map<std::string, double> measurements; // those that succeeded, by name
    std::vector<std::string> failed;            // the names of those that failed
    Traces traces;
    RunEnd end = RunEnd::Finished;
};

// The first `points` time points alone (a run ended there).
void keepFirstPoints(Traces& traces, std::size_t points);

// What is wrong with a run as the transient of one of our netlists that ends at `end` seconds,
// if anything: no waveforms, waveforms of different lengths, or a run that says it finished but
// stopped short of its end (the netlist gives the end to six significant digits).
std::optional<std::string> runFault(const SimulationRun& run, double end);

// The bounds of one run.
struct RunLimits {
    // The designed period (seconds) and the supply (volts, negative for PNP): with a period, the
    // run stops early once the design has plainly latched (RunWatch).
    double period = 0;
    double supply = 0;
    // The end of the transient, seconds: a run that stops before it by itself has failed (the
    // netlist's own end, to its six significant digits, counts as it).
    double end = 0;
    std::size_t points = std::numeric_limits<std::size_t>::max(); // time points at most
    // The processor time of the whole process (std::clock), checked every few time points.
    std::chrono::milliseconds processorTime = std::chrono::hours(1);
    std::chrono::steady_clock::duration time = std::chrono::hours(1); // on the clock
};

// The measurements in text that ngspice prints, one a line ("frequency = 2.04814e+01", or
// "frequency = failed", with more words after the value for some kinds).
void readMeasurements(std::string_view output, SimulationRun& run);

} // namespace molveran
