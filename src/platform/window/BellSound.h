#pragma once

#include "platform/window/LibraryLog.h"
#include "platform/window/SdlResources.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

namespace molveran {

// The bell on the sound device. Nothing of the sound layer runs until the first bell: it is
// started for the bell and stopped again once the bell has played out, since an open device
// keeps a thread feeding it silence, the sound server's stream awake, and the layer's
// device-watching thread wakes ten times a second for as long as it is started. Without a sound
// device the bell is silent for the rest of the run, and nothing else changes.
class BellSound {
public:
    using Clock = std::chrono::steady_clock;

    BellSound();
    ~BellSound();
    BellSound(const BellSound&) = delete;
    BellSound& operator=(const BellSound&) = delete;

    void ring(Clock::time_point now);

    // Stops the sound layer once the bell has played out; the time to look again while it
    // still sounds.
    std::optional<Clock::time_point> settle(Clock::time_point now);

    // Whether the sound layer is started now.
    bool sounding() const { return audio_.has_value(); }

private:
    bool open();
    void stop();

    std::vector<std::int16_t> tone_;
    bool unavailable_ = false; // a start failed: the bell stays silent
    // Declared in the order they are started, so that they stop in the reverse.
    std::optional<LibraryMessages> messages_; // the layer's threads may print while it runs
    std::optional<SdlSubsystem> audio_;
    SdlAudioDevice device_;
    Clock::time_point check_{}; // when to see whether the bell has played out
};

} // namespace molveran
