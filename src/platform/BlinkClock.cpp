/*
 * Counts whole display frames since the start, and derives from that one count both what is lit
 * and when it next changes. litFrame then applies the phase to a copy, so the caller's frame keeps
 * its cursor and characters.
 */
#include "platform/BlinkClock.h"

namespace molveran {

BlinkPhase BlinkClock::phase(Clock::time_point now) const {
    const long long n = frames(now);
    return {(n / cursorFrames) % 2 == 0, (n / characterFrames) % 2 == 0};
}

std::optional<BlinkClock::Clock::time_point>
BlinkClock::nextChange(Clock::time_point now, bool cursorBlinks, bool charactersBlink) const {
    // The characters' period is a whole multiple of the cursor's.
    const long long period = cursorBlinks ? cursorFrames : charactersBlink ? characterFrames : 0;
    if (period == 0) {
        return std::nullopt;
    }
    // With period 8, frame 20 gives 24 and frame 24 gives 32: on a boundary the answer is still
    // later than now.
    const long long next = (frames(now) / period + 1) * period;
    return start_ + next * displayFrame;
}

Frame litFrame(const Frame& frame, BlinkPhase phase) {
    Frame lit = frame;
    if (frame.mode != DisplayMode::Text) {
        return lit;
    }
    lit.cursor.visible = frame.cursor.visible && phase.cursorOn;
    if (!phase.charactersOn) {
        for (TextCell& cell : lit.text) {
            if (cell.blink) {
                cell.ch = ' ';
            }
        }
    }
    return lit;
}

} // namespace molveran
