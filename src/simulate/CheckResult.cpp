/*
 * Prepares a simulation check and turns the finished or stopped run into a verdict. checkRequest
 * bundles the design with its netlist, and runLimits derives the bounds of the run from the same
 * design. judgeWholeRun first cuts a run back to where watching would have stopped it, then passes
 * it to judgeRun. A run that cannot be judged comes back as a result with a failure text instead
 * of a verdict.
 */
#include "simulate/CheckResult.h"

#include "netlist/NetlistWriter.h"
#include "simulate/RunWatch.h"

#include <utility>

namespace molveran {

CheckRequest checkRequest(const DesignRecord& design, const std::string& modelCard,
                          const std::string& caption) {
    CheckRequest request;
    request.design = design;
    request.modelCard = modelCard;
    request.netlist = NetlistWriter().write(design, modelCard, caption);
    return request;
}

RunLimits runLimits(const DesignRecord& design, const CheckLimits& limits) {
    RunLimits run;
    // The cast keeps the division in floating point: 50000 Hz gives a period of 0.00002 s.
    run.period = 1 / static_cast<double>(design.frequencyHz);
    run.supply = design.supplyVolts;
    run.end = NetlistWriter::periods * run.period;
    run.points = limits.points;
    run.processorTime = limits.processorTime;
    run.time = limits.time;
    return run;
}

CheckResult judgeRun(const CheckRequest& request, SimulationRun run, const CheckLimits& limits) {
    CheckResult result;
    result.state = CheckResult::State::Judged;
    const DesignRecord& design = request.design;
    // A run stopped by a limit skips the waveform analysis, and keeps its traces whatever
    // keepTraces says.
    if (run.end == RunEnd::OverBudget || run.end == RunEnd::OverTime) {
        result.verdict = unfinished(design, run, limits.time);
        result.run = std::move(run);
        return result;
    }
    // Judged by its waveforms, to their last point: a run without them is no run to judge.
    if (std::optional<std::string> fault = runFault(run, 0)) {
        // A fresh result, so the Judged state set above is not carried into a failure.
        CheckResult failed;
        failed.failure = std::move(*fault);
        return failed;
    }
    result.oscillation = analyse(run, design.supplyVolts, design.frequencyHz);
    // out1.back() needs at least one point, so this must follow the fault check and come before
    // the traces are dropped.
    result.verdict =
        judge(design, result.oscillation, TransistorFigures::fromModelCard(request.modelCard),
              run.traces.out1.back());
    if (!request.keepTraces) {
        run.traces = Traces{};
    }
    result.run = std::move(run);
    return result;
}

CheckResult judgeWholeRun(const CheckRequest& request, SimulationRun run,
                          const CheckLimits& limits) {
    const RunLimits bounds = runLimits(request.design, limits);
    if (run.end == RunEnd::Finished) {
        if (std::optional<WatchStop> stop =
                watchStop(run.traces, bounds.period, bounds.supply, bounds.points)) {
            // As a watched run ends there: without the netlist's measurements, which ngspice
            // makes only at the end.
            keepFirstPoints(run.traces, stop->points);
            run.end = stop->end;
            run.measurements.clear();
            run.failed.clear();
        }
    }
    // Tested again because the cut above may have changed the end; a run cut short is not held to
    // the full length.
    if (run.end == RunEnd::Finished) {
        if (std::optional<std::string> fault = runFault(run, bounds.end)) {
            CheckResult failed;
            failed.failure = std::move(*fault);
            return failed;
        }
    }
    return judgeRun(request, std::move(run), limits);
}

} // namespace molveran
