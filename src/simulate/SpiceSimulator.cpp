#include "simulate/SpiceSimulator.h"

#include <ngspice/sharedspice.h>

#include <array>
#include <atomic>
#include <cstring>
#include <sstream>
#include <vector>

namespace molveran {

namespace {

// The simulator the library's callbacks report to; at most one at a time.
std::atomic<SpiceSimulator*> current{nullptr};
// The library is set up once per process; its callbacks look up current at each call, so a later
// simulator needs no new registration.
bool initialised = false;

// The vectors a run gives, by name, in the order SpiceSimulator::accepted takes them.
constexpr std::array<const char*, 5> traceNames = {"time", "out1", "out2", "base1", "base2"};
// Where each of them stands among the values of an accepted point; found at a run's first
// point (-1: not yet).
std::array<int, 5> columns{-1, -1, -1, -1, -1};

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

// The argument is true when the thread has ended, false when it starts.
int onBackgroundThread(NG_BOOL ended, int, void*) {
    if (SpiceSimulator* simulator = current.load(); simulator != nullptr) {
        simulator->threadEnded(ended);
    }
    return 0;
}

int onData(pvecvaluesall all, int, int, void*) {
    SpiceSimulator* simulator = current.load();
    if (simulator == nullptr || all == nullptr) {
        return 0;
    }
    if (columns[0] < 0) {
        for (int i = 0; i < all->veccount; ++i) {
            for (std::size_t k = 0; k < traceNames.size(); ++k) {
                if (std::strcmp(all->vecsa[i]->name, traceNames[k]) == 0) {
                    columns[k] = i;
                }
            }
        }
    }
    std::array<double, 5> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (columns[k] < 0 || columns[k] >= all->veccount) {
            return 0; // not the transient of a netlist of ours
        }
        values[k] = all->vecsa[columns[k]]->creal;
    }
    simulator->accepted(values.data());
    return 0;
}

int onInitData(pvecinfoall, int, void*) {
    columns.fill(-1);
    return 0;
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

SpiceSimulator::SpiceSimulator(std::ostream* log) : log_(log) {
    SpiceSimulator* none = nullptr;
    if (!current.compare_exchange_strong(none, this)) {
        throw SimulationError("ngspice is already in use in this process");
    }
    if (!initialised) {
        ngSpice_Init(onPrint, onStatus, onExit, onData, onInitData, onBackgroundThread, nullptr);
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
    std::lock_guard lock(mutex_);
    if (log_ != nullptr) {
        *log_ << line << '\n';
    }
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
    std::lock_guard lock(mutex_);
    exited_ = true;
    if (log_ != nullptr) {
        *log_ << "ngspice asked to exit with status " << status << '\n';
    }
    changed_.notify_all();
}

void SpiceSimulator::threadEnded(bool ended) {
    std::lock_guard lock(mutex_);
    running_ = !ended;
    changed_.notify_all();
}

void SpiceSimulator::accepted(const double* values) {
    std::lock_guard lock(mutex_);
    if (!watch_ || stop_) {
        return;
    }
    std::optional<RunEnd> end = watch_->add(values[0], values[1], values[2], values[3], values[4]);
    // The clock is read every 64 points: a read costs about as much as a point's callback.
    if (!end && watch_->points() % 64 == 0 && std::clock() > processorLimit_) {
        end = RunEnd::OverBudget;
    }
    if (end) {
        stop_ = end;
        stopPoints_ = watch_->points();
        changed_.notify_all();
    }
}

SimulationRun SpiceSimulator::run(std::string_view netlist, const RunLimits& limits) {
    if (exited_) {
        throw SimulationError("ngspice has ended after an earlier error");
    }
    const auto deadline = std::chrono::steady_clock::now() + limits.time;
    {
        std::lock_guard lock(mutex_);
        output_.clear();
        lastError_.clear();
        stop_.reset();
        stopPoints_ = 0;
        // Without a period only the budget of points is watched: a latch needs periods.
        watch_.emplace(limits.period > 0 ? limits.period : std::numeric_limits<double>::infinity(),
                       limits.supply, limits.points);
        const double ticks = static_cast<double>(limits.processorTime.count()) / 1000 *
                             static_cast<double>(CLOCKS_PER_SEC);
        processorLimit_ = ticks >= static_cast<double>(std::numeric_limits<std::clock_t>::max())
                              ? std::numeric_limits<std::clock_t>::max()
                              : static_cast<std::clock_t>(ticks);
    }

    std::vector<std::string> lines;
    std::istringstream text{std::string(netlist)};
    for (std::string line; std::getline(text, line);) {
        lines.push_back(std::move(line));
    }
    std::vector<char*> circuit;
    for (std::string& line : lines) {
        circuit.push_back(line.data());
    }
    circuit.push_back(nullptr);

    auto failure = [&](std::string what) {
        std::lock_guard lock(mutex_);
        if (!lastError_.empty()) {
            what += ": " + lastError_;
        }
        return SimulationError(what);
    };
    if (ngSpice_Circ(circuit.data()) != 0 || exited_) {
        throw failure("ngspice did not take the netlist");
    }

    {
        std::lock_guard lock(mutex_);
        running_ = true; // before the thread can say it has ended
    }
    columns.fill(-1);
    if (command("bg_run") != 0) {
        throw failure("ngspice could not start the simulation");
    }
    SimulationRun run;
    {
        std::unique_lock lock(mutex_);
        const bool ended = changed_.wait_until(
            lock, deadline, [&] { return !running_ || stop_.has_value() || exited_; });
        if (!ended) {
            stop_ = RunEnd::OverTime;
        }
        // Where the watch said stop, the run ends there, even where ngspice's thread (on a busy
        // machine) ran on to the end before this one could halt it: the same run each time.
        run.end = stop_ ? *stop_ : RunEnd::Finished;
    }
    bool running = false;
    {
        std::lock_guard lock(mutex_);
        running = running_;
    }
    if (running) {
        // Waits (up to a second, in ngspice) for the thread to reach its next time point.
        command("bg_halt");
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(2), [&] { return !running_; })) {
            throw SimulationError("ngspice could not be stopped");
        }
    }
    if (exited_) {
        throw failure("ngspice could not simulate the circuit");
    }

    run.traces.time = vector("time");
    run.traces.out1 = vector("out1");
    run.traces.out2 = vector("out2");
    run.traces.base1 = vector("base1");
    run.traces.base2 = vector("base2");
    // ngspice's thread goes on for a few points after the watch said stop, as many as it takes
    // to see the halt: those are left out, so that a stopped run ends where the watch stopped
    // it, the same each time.
    if (run.end != RunEnd::Finished && run.end != RunEnd::OverTime && stopPoints_ > 0) {
        keepFirstPoints(run.traces, stopPoints_);
    }
    if (std::optional<std::string> fault = runFault(run, limits.end)) {
        throw failure(*fault);
    }
    if (run.end == RunEnd::Finished) {
        std::lock_guard lock(mutex_);
        readMeasurements(output_, run);
    }
    return run;
}

} // namespace molveran
