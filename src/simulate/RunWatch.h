#pragma once

#include "simulate/SimulationRun.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace molveran {

// Watches a transient run point by point and says when to stop it before its end: when the
// design has plainly latched, or when the run needs more time points than it may take.
//
// Latched: over each of the last `steadyPeriods` periods of the designed frequency, both
// collectors and both bases have stayed within `steadyShare` of the supply, and the run is at
// least `shortestRun` periods long. Every time constant of the circuit is at most about R2 C,
// some 0.7 of a designed period, so a circuit that has stood still that long is at rest (both
// transistors on, or neither switching), and the rest of the run would show the same.
class RunWatch {
public:
    static constexpr int steadyPeriods = 5;
    static constexpr int shortestRun = 10;
    static constexpr double steadyShare = 0.01;

    // period: of the designed frequency, seconds; supply: volts (negative for PNP); points: the
    // most time points a run may take.
    RunWatch(double period, double supply, std::size_t points);

    // The next accepted time point; the reason to stop the run there, if any.
    std::optional<RunEnd> add(double time, double out1, double out2, double base1, double base2);

    std::size_t points() const { return points_; }

private:
    struct Span {
        double low[4];
        double high[4];
    };

    double period_;
    double tolerance_; // volts
    std::size_t limit_;
    std::size_t points_ = 0;
    long current_ = -1;       // the period the last point fell in
    std::vector<Span> spans_; // one a period, up to the current one
};

// Where the watch would have stopped a run that was made to its end without it (by a simulator
// that cannot be stopped part way): the points up to and with the one it says stop at, and why;
// nullopt where it would have let the run finish.
struct WatchStop {
    RunEnd end;
    std::size_t points;
};
std::optional<WatchStop> watchStop(const Traces& traces, double period, double supply,
                                   std::size_t points);

} // namespace molveran
