#pragma once

#include "design/DesignRecord.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace molveran {

// What a check of a design found, in the words the program shows.
struct DesignVerdict {
    bool holds = false;
    std::string brief;   // for a title: "holds, 151 Hz", "does not oscillate; try ..."
    std::string summary; // one line: "holds: 151.2 Hz, 0.8 % above the 150 Hz asked for"
    std::string reason;  // why, in a sentence or more; may be empty
    // Where it does not hold: the answers nearby that hold, nearest first, or the closest
    // ("Try: PNP, -3 V, 1 kHz, 5 %: holds: 994.7 Hz, ..."), each checked by simulation.
    std::vector<std::string> suggestions;
    bool searching = false; // they are still being looked for: take() gives them later

    bool operator==(const DesignVerdict&) const = default;
};

// One check under way. Destroying it before it has finished cancels it.
class PendingCheck {
public:
    virtual ~PendingCheck() = default;

    // Becomes readable when the check has something to say: a host's wait watches it
    // (Host::watch); -1 once the check has finished.
    virtual int descriptor() const = 0;
    // When take() must be asked even if the descriptor has said nothing (the check's bound).
    virtual std::optional<std::chrono::steady_clock::time_point> deadline() const = 0;
    // Takes what the check has to say, without waiting: the verdict once it has finished,
    // nullopt while it still runs. A verdict that is `searching` comes again, with its
    // suggestions, when the descriptor is next readable.
    virtual std::optional<DesignVerdict> take() = 0;
    // Waits for the verdict and its suggestions (the check is bounded in time).
    virtual DesignVerdict wait() = 0;
};

// Checks designs somewhere else than where the program runs (a process of its own), so that the
// program never waits for one.
class DesignChecker {
public:
    virtual ~DesignChecker() = default;

    virtual std::unique_ptr<PendingCheck> start(const DesignRecord& design) = 0;
};

} // namespace molveran
