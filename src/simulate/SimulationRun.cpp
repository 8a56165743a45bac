/*
 * Works on a run's results once they exist: merges printed measurements into it, cuts its
 * waveforms to a common stop, and tells whether they can be used.
 */
#include "simulate/SimulationRun.h"

#include "netlist/PrintedMeasurements.h"

namespace molveran {

void readMeasurements(std::string_view output, SimulationRun& run) {
    PrintedMeasurements printed = readPrintedMeasurements(output);
    for (const auto& [name, value] : printed.values) {
        run.measurements[name] = value;
    }
    run.failed.insert(run.failed.end(), printed.failed.begin(), printed.failed.end());
}

void keepFirstPoints(Traces& traces, std::size_t points) {
    // Shorter vectors are left alone, since resize() would pad them with zeros that were never
    // simulated.
    for (std::vector<double>* v :
         {&traces.time, &traces.out1, &traces.out2, &traces.base1, &traces.base2}) {
        if (v->size() > points) {
            v->resize(points);
        }
    }
}

std::optional<std::string> runFault(const SimulationRun& run, double end) {
    const Traces& t = run.traces;
    const std::size_t points = t.time.size();
    if (points < 2 || t.out1.size() != points || t.out2.size() != points ||
        t.base1.size() != points || t.base2.size() != points) {
        return "ngspice gave no transient waveforms for the circuit";
    }
    // An end rounded to six significant digits is off by at most 5 parts in a million, which the
    // margin of 1e-5 covers. Runs stopped early are exempt, and an end of 0 turns the test off.
    if (run.end == RunEnd::Finished && end > 0 && t.time.back() < end * (1 - 1e-5)) {
        return "ngspice stopped the simulation at " + std::to_string(t.time.back()) + " s";
    }
    return std::nullopt;
}

} // namespace molveran
