#pragma once

#include "platform/Frame.h"

#include <chrono>
#include <optional>

namespace molveran {

// What of the text screen is lit at a moment: the cursor, and the characters that blink.
struct BlinkPhase {
    bool cursorOn = true;
    bool charactersOn = true;

    bool operator==(const BlinkPhase&) const = default;
};

// The blinking of the text mode, running off the display's 70 Hz frame count as on the
// hardware it copies: the cursor changes every 8 frames, blinking characters every 16. Pure: it
// is told the time. (The web page keeps the same count in its own timers, WebHost.js.)
class BlinkClock {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr auto displayFrame = std::chrono::nanoseconds(std::chrono::seconds(1)) / 70;
    static constexpr long long cursorFrames = 8;
    static constexpr long long characterFrames = 16;

    explicit BlinkClock(Clock::time_point start) : start_(start) {}

    BlinkPhase phase(Clock::time_point now) const;

    // The first moment after now at which the phase of what blinks changes (the cursor, the
    // characters or both); nothing when nothing blinks.
    std::optional<Clock::time_point> nextChange(Clock::time_point now, bool cursorBlinks,
                                                bool charactersBlink) const;

private:
    long long frames(Clock::time_point now) const { return (now - start_) / displayFrame; }

    Clock::time_point start_;
};

// The frame as the display shows it in a blink phase: the cursor hidden while it is dark, and
// blinking characters as blanks in their background while they are.
Frame litFrame(const Frame& frame, BlinkPhase phase);

} // namespace molveran
