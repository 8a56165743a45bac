#include "platform/BellPacer.h"

#include <utility>

namespace molveran {

bool BellPacer::ring(Clock::time_point now) {
    if (lastSounded_ && now < *lastSounded_ + bellLength) {
        waiting_ = true; // the same bell as any that waits already
        return false;
    }
    // Nothing sounds any more: this bell (and one that waited, due by now) sounds at once.
    waiting_ = false;
    lastSounded_ = now;
    return true;
}

std::optional<BellPacer::Clock::time_point> BellPacer::due() const {
    if (!waiting_) {
        return std::nullopt;
    }
    return *lastSounded_ + bellLength;
}

bool BellPacer::settle(Clock::time_point now) {
    if (!waiting_ || now < *lastSounded_ + bellLength) {
        return false;
    }
    waiting_ = false;
    lastSounded_ = now;
    return true;
}

bool BellPacer::finish() {
    return std::exchange(waiting_, false);
}

} // namespace molveran
