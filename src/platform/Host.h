#pragma once

#include "platform/Frame.h"
#include "platform/Key.h"

#include <chrono>
#include <optional>

namespace molveran {

// Thrown out of Host::waitForKey when the user closes the display itself (a window). The screen
// services then end the program as Q does, or, when a report is waiting for its key, with the
// report's status.
struct HostClosed {};

// The one narrow interface between the screen services and whatever shows them. A host shows
// frames, delivers keys and rings the bell; start-up, teardown, resizes and terminal queries are
// its own business.
class Host {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~Host() = default;

    // Shows the frame. The host keeps its own copy of what it last showed.
    virtual void present(const Frame& frame) = 0;

    // Blocks until a key arrives or the deadline passes (nullopt: no deadline). Keys typed
    // earlier come first, in typing order.
    virtual std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) = 0;

    virtual void bell() = 0;
};

} // namespace molveran
