#pragma once

#include <chrono>
#include <optional>

namespace molveran {

// The bell as the program sounds it: a tone of a quarter of a second, then a short silence so
// that bells rung one after the other are heard one by one.
inline constexpr std::chrono::milliseconds bellToneLength{250};
inline constexpr std::chrono::milliseconds bellGapLength{50};
inline constexpr std::chrono::milliseconds bellLength = bellToneLength + bellGapLength;

// When a host sounds the bells the program rings. Every bell sounds, but bells closer together
// than one bell's length merge: a bell rung while the one before still sounds waits for its
// end, and any further ones rung meanwhile are that same bell. So a flood of refused keys is a
// bell a length, not a write per key, and the last bell rung always sounds (at the end of the
// program at the latest: finish()). Pure: it is told the time.
class BellPacer {
public:
    using Clock = std::chrono::steady_clock;

    // A bell rung at `now`: whether to sound it now (else it waits, see due()).
    bool ring(Clock::time_point now);
    // When the bell that waits is to sound; nullopt when none waits.
    std::optional<Clock::time_point> due() const;
    // Whether the bell that waits is to sound by `now` (it then counts as sounded).
    bool settle(Clock::time_point now);
    // The program ends: whether a bell still waits, to be sounded now (it then counts as
    // sounded).
    bool finish();

private:
    std::optional<Clock::time_point> lastSounded_;
    bool waiting_ = false;
};

} // namespace molveran
