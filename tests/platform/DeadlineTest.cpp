/*
 * Checks the two steps from optional wake-up moments to a wait: earliest picks the sooner of two,
 * and waitMilliseconds turns a moment into a count of milliseconds from now.
 */
#include "platform/Deadline.h"

#include <gtest/gtest.h>

namespace molveran {
namespace {

using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::milliseconds;

const SteadyTime now = SteadyTime{} + hours(100);

TEST(Deadline, EarliestOfTwoMomentsEitherOfWhichMayBeAbsent) {
    const SteadyTime soon = now + milliseconds(5);
    const SteadyTime later = now + milliseconds(50);
    EXPECT_EQ(earliest(soon, later), soon);
    EXPECT_EQ(earliest(later, soon), soon);
    EXPECT_EQ(earliest(std::nullopt, later), later);
    EXPECT_EQ(earliest(soon, std::nullopt), soon);
    EXPECT_EQ(earliest(std::nullopt, std::nullopt), std::nullopt);
}

TEST(Deadline, WaitsAreWholeMillisecondsRoundedUpAndBounded) {
    struct Case {
        std::optional<SteadyTime> wake;
        int milliseconds;
    };
    // No moment gives -1 and a past one 0. Rounding up keeps a wait from ending before its moment:
    // 50 ms and 1 us become 51. The bound is 86400000 ms; 400 days would be 34560000000, too much
    // for a 32-bit int.
    const Case cases[] = {
        {std::nullopt, -1},
        {now, 0},
        {now - milliseconds(30), 0},
        {now + microseconds(1), 1},
        {now + milliseconds(50), 50},
        {now + milliseconds(50) + microseconds(1), 51},
        {now + hours(24), 24 * 3600 * 1000},
        {now + hours(24 * 400), 24 * 3600 * 1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(waitMilliseconds(c.wake, now), c.milliseconds)
            << (c.wake ? std::chrono::duration_cast<microseconds>(*c.wake - now).count() : -1)
            << " us";
    }
}

} // namespace
} // namespace molveran
