/*
 * Simulates a netlist inside this process through the ngspice shared library. The library reports
 * through plain functions, which pass its output and exit requests to the one simulator registered
 * in current. A run loads the circuit, simulates it in the caller's thread, copies the waveforms
 * and then reads the measurements from the text gathered in output_. After an exit request the
 * simulator refuses further runs.
 */
#include "simulate/SpiceSimulator.h"

#include "netlist/PrintedMeasurements.h"

#include <ngspice/sharedspice.h>

#include <atomic>
#include <cstdlib>
#include <sstream>

namespace molveran {

namespace {

// The simulator the library's callbacks report to; at most one at a time.
std::atomic<SpiceSimulator*> current{nullptr};
// The library is set up once per process; its callbacks look up current at each call, so a later
// simulator needs no new registration.
bool initialised = false;

int onPrint(char* text, int, void*) {
    if (SpiceSimulator* simulator = current.load(); simulator != nullptr && text != nullptr) {
        simulator->printed(text);
    }
    return 0;
}

int onStatus(char*, int, void*) {
    return 0; // progress in percent: not wanted
}

int onExit(int status, NG_BOOL, NG_BOOL, int, void*) {
    if (SpiceSimulator* simulator = current.load(); simulator != nullptr) {
        simulator->exitRequested(status);
    }
    return 0;
}

int onBackgroundThread(NG_BOOL, int, void*) {
    return 0; // runs are started with "run", in the caller's thread
}

// ngSpice_Command takes the command as a modifiable string.
int command(std::string text) {
    return ngSpice_Command(text.data());
}

// Copies the values, since the library owns its vectors. A missing, empty or non-real vector comes
// back empty, which run reports as a failure.
std::vector<double> vector(const char* name) {
    std::string copy = name;
    pvector_info info = ngGet_Vec_Info(copy.data());
    if (info == nullptr || info->v_realdata == nullptr || info->v_length <= 0) {
        return {};
    }
    return std::vector<double>(info->v_realdata, info->v_realdata + info->v_length);
}

} // namespace

void readMeasurements(std::string_view output, SimulationRun& run) {
    PrintedMeasurements printed = readPrintedMeasurements(output);
    for (const auto& [name, value] : printed.values) {
        run.measurements[name] = value;
    }
    run.failed.insert(run.failed.end(), printed.failed.begin(), printed.failed.end());
}

SpiceSimulator::SpiceSimulator(std::ostream* log) : log_(log) {
    SpiceSimulator* none = nullptr;
    // Takes the slot in one step if it is free. When the constructor throws, the destructor does
    // not run, so the present owner keeps its slot.
    if (!current.compare_exchange_strong(none, this)) {
        throw SimulationError("ngspice is already in use in this process");
    }
    if (!initialised) {
        ngSpice_Init(onPrint, onStatus, onExit, nullptr, nullptr, onBackgroundThread, nullptr);
        initialised = true;
    }
}

SpiceSimulator::~SpiceSimulator() {
    if (!exited_) {
        // The circuit and its results go; the library stays loaded for the next simulator.
        command("remcirc");
        command("destroy all");
    }
    // Released last, because the commands above may still print through the callbacks to this
    // object.
    current.store(nullptr);
}

void SpiceSimulator::printed(std::string_view line) {
    if (log_ != nullptr) {
        *log_ << line << '\n';
    }
    // The line "stdout swing = 9" adds "swing = 9" to output_. Of the error lines the latest is
    // kept, for the failure message.
    constexpr std::string_view out = "stdout ";
    constexpr std::string_view err = "stderr ";
    if (line.starts_with(out)) {
        output_.append(line.substr(out.size()));
        output_ += '\n';
    } else if (line.starts_with(err)) {
        lastError_ = line.substr(err.size());
    }
}

void SpiceSimulator::exitRequested(int status) {
    exited_ = true;
    if (log_ != nullptr) {
        *log_ << "ngspice asked to exit with status " << status << '\n';
    }
}

SimulationRun SpiceSimulator::run(std::string_view netlist) {
    if (exited_) {
        throw SimulationError("ngspice has ended after an earlier error");
    }
    output_.clear();
    lastError_.clear();

    std::vector<std::string> lines;
    std::istringstream text{std::string(netlist)};
    for (std::string line; std::getline(text, line);) {
        lines.push_back(std::move(line));
    }
    // The pointers are collected after lines is complete: growing it could move the strings and
    // leave earlier pointers dangling. The null pointer marks the end for ngspice.
    std::vector<char*> circuit;
    for (std::string& line : lines) {
        circuit.push_back(line.data());
    }
    circuit.push_back(nullptr);

    auto failure = [&](std::string what) {
        if (!lastError_.empty()) {
            what += ": " + lastError_;
        }
        return SimulationError(what);
    };
    // The exit callback can set exited_ during the call, so the return value alone does not
    // decide.
    if (ngSpice_Circ(circuit.data()) != 0 || exited_) {
        throw failure("ngspice did not take the netlist");
    }
    if (command("run") != 0 || exited_) {
        throw failure("ngspice could not simulate the circuit");
    }

    SimulationRun run;
    run.traces.time = vector("time");
    run.traces.out1 = vector("out1");
    run.traces.out2 = vector("out2");
    run.traces.base1 = vector("base1");
    run.traces.base2 = vector("base2");
    const std::size_t points = run.traces.time.size();
    // The analysis indexes the outputs by the positions in time, so the lengths must agree, and an
    // edge needs two points to interpolate between.
    if (points < 2 || run.traces.out1.size() != points || run.traces.out2.size() != points ||
        run.traces.base1.size() != points || run.traces.base2.size() != points) {
        throw failure("ngspice gave no transient waveforms for the circuit");
    }
    readMeasurements(output_, run);
    return run;
}

} // namespace molveran
