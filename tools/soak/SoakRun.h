#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace molveran::soak {

// Memory and processor time at the start of one cycle, as the program waits at the form's
// first question.
struct Sample {
    int cycle = 0;
    std::size_t heapBytes = 0;
    std::size_t residentBytes = 0;
    double cpuSeconds = 0; // this thread's, since the run began
};

// What a finished design left in the record and on the canvas; the same keys must give the
// same design every time.
struct DesignOutcome {
    std::string part;
    bool isPnp = false;
    float collectorCurrent = 0;
    float timingCapacitor = 0;
    float collectorResistor = 0;
    float baseResistor = 0;
    std::uint64_t canvas = 0;

    bool operator==(const DesignOutcome&) const = default;
};

struct SoakReport {
    int status = -1; // the program's exit status
    int cycles = 0;  // cycles typed
    int designs = 0; // cycles that reached the repeat prompt
    int startOvers = 0;
    int refusals = 0; // refused supplies and frequencies typed
    int pnpDesigns = 0;
    int npnDesigns = 0;
    std::set<std::string> parts;
    std::set<float> capacitors;
    std::map<std::string, int> tables; // designs per table file
    long presents = 0;
    long bells = 0;
    // Designs that differed from the first design of the same scenario, and the first of them.
    int mismatches = 0;
    std::string firstMismatch;
    std::vector<Sample> samples; // every sampleEvery cycles, and after the last
};

struct SoakOptions {
    int cycles = 10000;
    int sampleEvery = 100;
    std::filesystem::path dataDirectory;
};

// Runs the whole program on a scripted host for that many design cycles, then Q.
SoakReport runSoak(const SoakOptions& options);

} // namespace molveran::soak
