/*
 * Decides point by point whether a transient run can end early, because its budget of points is
 * used up or because all four voltages have stood still. add() keeps each signal's lowest and
 * highest value per period, and tests for stillness only when a point opens a new period.
 * watchStop() feeds recorded traces through the same add(), so a replay follows the same rules.
 * Points must come in order of time, the first not before zero.
 */
#include "simulate/RunWatch.h"

#include <algorithm>
#include <cmath>

namespace molveran {

RunWatch::RunWatch(double period, double supply, std::size_t points)
    : period_(period), tolerance_(steadyShare * std::abs(supply)), limit_(points) {}

std::optional<RunEnd> RunWatch::add(double time, double out1, double out2, double base1,
                                    double base2) {
    // The point over the limit counts too: with a limit of 1000, the 1001st call returns
    // OverBudget and points() then gives 1001.
    if (++points_ > limit_) {
        return RunEnd::OverBudget;
    }
    const double values[4] = {out1, out2, base1, base2};
    const auto index = static_cast<long>(std::floor(time / period_));
    if (index != current_) {
        // A period has ended: judge the ones before this point's.
        const long completed = index; // periods 0 .. index - 1 are whole
        current_ = index;
        // With a period of 1 ms, the first test comes at the first point from 10 ms on, and looks
        // at periods 5 to 9. An infinite period keeps the index at 0, so this is never reached.
        if (completed >= shortestRun && spans_.size() >= static_cast<std::size_t>(steadyPeriods)) {
            bool steady = true;
            for (int signal = 0; signal < 4 && steady; ++signal) {
                double low = spans_.back().low[signal];
                double high = spans_.back().high[signal];
                for (std::size_t k = spans_.size() - steadyPeriods; k < spans_.size(); ++k) {
                    low = std::min(low, spans_[k].low[signal]);
                    high = std::max(high, spans_[k].high[signal]);
                }
                // The range is taken over all the periods together, so a slow drift from one to
                // the next also counts as movement.
                steady = high - low <= tolerance_;
            }
            if (steady) {
                return RunEnd::Latched;
            }
        }
        Span span;
        std::copy(values, values + 4, span.low);
        std::copy(values, values + 4, span.high);
        spans_.push_back(span);
        return std::nullopt;
    }
    // There is a span by now: current_ starts at -1, so the first point, in period 0, took the
    // branch above.
    Span& span = spans_.back();
    for (int signal = 0; signal < 4; ++signal) {
        span.low[signal] = std::min(span.low[signal], values[signal]);
        span.high[signal] = std::max(span.high[signal], values[signal]);
    }
    return std::nullopt;
}

std::optional<WatchStop> watchStop(const Traces& traces, double period, double supply,
                                   std::size_t points) {
    RunWatch watch(period, supply, points);
    const std::size_t n = std::min({traces.time.size(), traces.out1.size(), traces.out2.size(),
                                    traces.base1.size(), traces.base2.size()});
    for (std::size_t i = 0; i < n; ++i) {
        if (std::optional<RunEnd> end = watch.add(traces.time[i], traces.out1[i], traces.out2[i],
                                                  traces.base1[i], traces.base2[i])) {
            return WatchStop{*end, watch.points()};
        }
    }
    return std::nullopt;
}

} // namespace molveran
