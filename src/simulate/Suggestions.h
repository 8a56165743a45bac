#pragma once

#include "design/DesignRecord.h"
#include "netlist/FormReplay.h"
#include "simulate/DesignCheck.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace molveran {

// Another set of answers for the same frequency, and what its simulation says.
struct Suggestion {
    FormAnswers answers; // as they would be typed into the form
    DesignRecord design;
    Verdict verdict;
    std::optional<double> deviationPercent; // of its simulated frequency, where it oscillates
};

struct Suggestions {
    std::vector<Suggestion> holding; // answers that hold, nearest first
    // Where none holds: the one that comes closest to the frequency asked for, marked by its
    // own verdict (it does not hold).
    std::optional<Suggestion> closest;
    int tried = 0; // answers simulated
};

// The answers near the ones given, at the same frequency, that hold: the supply voltage over
// the form's range, the other transistor type, and the three tolerance classes. The rules of
// thumb order them (those they expect to hold first, then those they expect to run off, then
// the rest; among those, the nearest: the same type, the nearest supply, the same tolerance);
// the first `tries` of them are simulated, `jobs` at once (0: one for each processor), so that
// every printed answer has been checked. At most `count` are kept, one a supply voltage (its
// nearest tolerance).
Suggestions suggestionsFor(const FormAnswers& asked, const DesignRecord& design,
                           const std::filesystem::path& dataDirectory, int count = 3,
                           int tries = 30, int jobs = 0, CheckLimits limits = {});

// The answers as words: "NPN, 12 V, 150 Hz, 5 %".
std::string answersText(const DesignRecord& design);

// What the suggestions say, a line each: "Try: PNP, -3 V, 1 kHz, 5 %: holds: 994.7 Hz, 0.5 %
// below the 1 kHz asked for." for each that holds, or one line that none does and which comes
// closest.
std::vector<std::string> suggestionLines(const Suggestions& suggestions);

} // namespace molveran
