/*
 * Drives the whole program through scripted design cycles and fills a report from two callbacks.
 * One runs as a cycle starts, takes the samples and counts what the script will type; the other
 * runs at the repeat prompt and compares the finished design with the first of its scenario. Both
 * refer to locals of runSoak and are set before cycle.run().
 */
#include "SoakRun.h"

#include "DesignScript.h"
#include "ProcessMemory.h"
#include "control/DesignCycle.h"
#include "screen/GraphicsCanvas.h"
#include "screen/ProgramEnd.h"
#include "screen/TextScreen.h"

#include <optional>

namespace molveran::soak {

SoakReport runSoak(const SoakOptions& options) {
    SoakReport report;
    // Reserved up front so that growth of this list stays out of the heap readings: 250 cycles
    // sampled every 100 give 0, 100, 200 and 250, which is 2 + 2. sampleEvery must not be zero.
    report.samples.reserve(static_cast<std::size_t>(options.cycles / options.sampleEvery) + 2);
    // The first design of each scenario, for the later ones to be compared with.
    std::vector<std::optional<DesignOutcome>> first(Scenario::period);

    DesignScript host(options.cycles);
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    DesignCycle cycle(screen, canvas, options.dataDirectory);
    const double start = threadCpuSeconds();

    host.onCycleStart = [&](int n) {
        if (n % options.sampleEvery == 0 || n == options.cycles) {
            report.samples.push_back({n, heapInUse(), residentBytes(), threadCpuSeconds() - start});
        }
        if (n == options.cycles) {
            return;
        }
        Scenario s = Scenario::forCycle(n);
        ++report.cycles;
        // A start-over cuts the cycle short, so a refusal counts only if the cycle gets that far:
        // with both refused, startOverAt 2 adds 1 and startOverAt 0 adds 2.
        report.refusals += (s.refusesSupply && s.startOverAt != 1) +
                           (s.refusesFrequency && (s.startOverAt == 0 || s.startOverAt > 2));
        report.startOvers += !s.finishes();
    };
    host.onRepeatPrompt = [&](int n) {
        const DesignRecord& r = cycle.record();
        Scenario s = Scenario::forCycle(n);
        ++report.designs;
        ++(r.isPnp ? report.pnpDesigns : report.npnDesigns);
        report.parts.insert(r.transistorPart);
        report.capacitors.insert(r.timingCapacitor);
        ++report.tables[s.table()];
        DesignOutcome outcome{r.transistorPart,
                              r.isPnp,
                              r.collectorCurrent,
                              r.timingCapacitor,
                              r.collectorResistor,
                              r.baseResistor,
                              host.lastFrame() != nullptr ? canvasDigest(*host.lastFrame()) : 0};
        auto& seen = first[static_cast<std::size_t>(s.number)];
        // The comparison is exact, without tolerance for the floats.
        if (!seen) {
            seen = outcome;
        } else if (!(*seen == outcome)) {
            if (report.mismatches++ == 0) {
                report.firstMismatch = "cycle " + std::to_string(n) + " (scenario " +
                                       std::to_string(s.number) + ") differs from its first design";
            }
        }
    };

    try {
        cycle.run();
    } catch (const ProgramEnd& end) {
        // If run() returned without throwing, status would stay -1.
        report.status = end.status;
    }
    report.presents = host.presentCount();
    report.bells = host.bellCount();
    return report;
}

} // namespace molveran::soak
