#pragma once

#include <chrono>
#include <optional>

namespace molveran {

using SteadyTime = std::chrono::steady_clock::time_point;

// The earlier of two moments, either of which may be absent (no moment: never).
inline std::optional<SteadyTime> earliest(std::optional<SteadyTime> a,
                                          std::optional<SteadyTime> b) {
    if (!a) {
        return b;
    }
    if (!b) {
        return a;
    }
    return *b < *a ? b : a;
}

// The timeout of one blocking wait (poll, SDL_WaitEventTimeout) that ends at `wake`: whole
// milliseconds rounded up, so that the wait never ends before the moment, 0 for a moment
// already past, at most a day (a wait that long simply waits again), and -1 (wait without end)
// when there is no moment.
inline int waitMilliseconds(std::optional<SteadyTime> wake, SteadyTime now) {
    if (!wake) {
        return -1;
    }
    constexpr long long day = 24LL * 3600 * 1000;
    long long left = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
    return static_cast<int>(left < 0 ? 0 : left > day ? day : left);
}

} // namespace molveran
