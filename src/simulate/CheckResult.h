#pragma once

// What a check of a design asks and finds, and the judgement of a run, apart from where the
// simulation runs: DesignCheck runs it in a process of its own (ngspice as a library), the
// page in a worker (ngspice compiled for the browser). Both judge the run they get here, so
// the same run gives the same verdict in every host.

#include "design/DesignRecord.h"
#include "simulate/Oscillation.h"
#include "simulate/SimulationRun.h"
#include "simulate/Verdict.h"

#include <chrono>
#include <cstddef>
#include <string>

namespace molveran {

struct CheckLimits {
    // From the start of the check to its verdict, on the wall clock. The simulation stops
    // itself at this time and says so; where it has not answered a second later, it is killed.
    std::chrono::milliseconds time{5000};
    // The work a transient may do: a design that oscillates cleanly needs a few hundred time
    // points a period (40 periods are simulated) and a tenth of a second or so. One whose
    // transistors switch far more often than designed (a parasitic oscillation) needs up to
    // 200,000 points and several seconds; it is stopped at the first of these bounds and "did
    // not finish". The points decide alike on every machine and keep the waveforms to a few
    // megabytes; the processor time keeps every design within about a second on this one,
    // where a point can cost three times another.
    std::chrono::milliseconds processorTime{900};
    std::size_t points = 60000;
    // The simulation's data (RLIMIT_DATA); not applied in sanitizer builds, whose shadow memory
    // counts against it.
    std::size_t memoryBytes = std::size_t{256} << 20;
};

// What is checked: a computed design and the netlist that molveran-netlist prints for it.
struct CheckRequest {
    DesignRecord design;     // computed: supplyVolts as entered, negative for PNP
    std::string modelCard;   // its transistors' card, as ModelCard::read gives it
    std::string netlist;     // NetlistWriter's netlist of the design with that card
    bool keepTraces = false; // keep the waveforms in the result (for a plot)
};

// The request for a design and its transistors' card: the netlist written here.
CheckRequest checkRequest(const DesignRecord& design, const std::string& modelCard,
                          const std::string& caption = {});

// What a check found.
struct CheckResult {
    enum class State {
        Judged, // verdict holds the answer ("holds", ..., "does not oscillate", "did not finish")
        Failed, // the simulation could not be run: failure says why
    };
    State state = State::Failed;
    Verdict verdict;
    Oscillation oscillation; // frequencies, duty cycle and swing at both outputs
    SimulationRun run;       // ngspice's measurements; the waveforms when asked for
    std::string failure;     // one line, when Failed
    std::string log;         // what ngspice printed
    std::chrono::milliseconds took{0};
};

// The bounds of the run of a design's netlist under these limits.
RunLimits runLimits(const DesignRecord& design, const CheckLimits& limits);

// The result of a check from the run that the simulator gave, ended where its watch ended it:
// a run stopped for its work or its time did not finish (the time being limits.time); any other
// is judged from its waveforms, which are kept only where the request asks for them (and Failed
// without two points of them).
CheckResult judgeRun(const CheckRequest& request, SimulationRun run, const CheckLimits& limits);

// The same for a run that a simulator made to its end without watching it (one that cannot be
// stopped part way): ended first where the watch would have stopped it, at rest or beyond the
// points it may take; Failed where it is not a whole transient of the netlist.
CheckResult judgeWholeRun(const CheckRequest& request, SimulationRun run,
                          const CheckLimits& limits);

} // namespace molveran
