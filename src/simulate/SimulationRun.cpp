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

} // namespace molveran
