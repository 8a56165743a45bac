// molveran-soak: runs the whole program for many design cycles on a scripted in-memory host
// and prints how memory and processor time per cycle develop.
//
//   molveran-soak [--cycles N] [--sample-every N] [--data DIRECTORY]
//
// Exit status 0 when the program ended normally after the last cycle and every design came
// out as the first one of its kind did; 1 otherwise. Run it under valgrind for a check of
// memory errors and leaks.

#include "SoakRun.h"
#include "platform/DataDirectory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int intArgument(const char* text) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > 100000000) {
        std::fprintf(stderr, "molveran-soak: not a positive count: %s\n", text);
        std::exit(2);
    }
    return static_cast<int>(v);
}

double kib(std::size_t bytes) {
    return static_cast<double>(bytes) / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
    molveran::soak::SoakOptions options;
    options.dataDirectory = molveran::programDataDirectory();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--cycles" && i + 1 < argc) {
            options.cycles = intArgument(argv[++i]);
        } else if (a == "--sample-every" && i + 1 < argc) {
            options.sampleEvery = intArgument(argv[++i]);
        } else if (a == "--data" && i + 1 < argc) {
            options.dataDirectory = argv[++i];
        } else if (a == "--help") {
            std::printf("usage: molveran-soak [--cycles N] [--sample-every N] [--data DIR]\n");
            return 0;
        } else {
            std::fprintf(stderr, "molveran-soak: unknown argument %s (see --help)\n", argv[i]);
            return 2;
        }
    }

    auto r = molveran::soak::runSoak(options);

    std::printf("cycles %d: %d designs (%d NPN, %d PNP), %d start-overs, %d refusals, "
                "%zu parts, %zu capacitors, exit status %d\n",
                r.cycles, r.designs, r.npnDesigns, r.pnpDesigns, r.startOvers, r.refusals,
                r.parts.size(), r.capacitors.size(), r.status);
    for (const auto& [table, count] : r.tables) {
        std::printf("  %-13s %d designs\n", table.c_str(), count);
    }
    std::printf("%8s %12s %12s %14s\n", "cycle", "heap KiB", "resident KiB", "ms per cycle");
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        const auto& s = r.samples[i];
        double perCycle = 0;
        if (i > 0) {
            const auto& p = r.samples[i - 1];
            perCycle = (s.cpuSeconds - p.cpuSeconds) * 1000.0 / std::max(1, s.cycle - p.cycle);
        }
        std::printf("%8d %12.1f %12.1f %14.4f\n", s.cycle, kib(s.heapBytes), kib(s.residentBytes),
                    perCycle);
    }
    if (r.mismatches != 0) {
        std::printf("%d designs differ from the first of their kind; the first: %s\n", r.mismatches,
                    r.firstMismatch.c_str());
    }
    return r.status == 0 && r.mismatches == 0 && r.cycles == options.cycles ? 0 : 1;
}
