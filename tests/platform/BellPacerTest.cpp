#include "platform/BellPacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace molveran {
namespace {

using Clock = BellPacer::Clock;
using std::chrono::milliseconds;

// Bells rung at moments after the start, a host that sounds each as the pacer says (and the
// waiting one when it is due, waking for it), and the program's end after the last: when the
// bells were heard.
std::vector<milliseconds> heard(const std::vector<milliseconds>& rung, milliseconds end) {
    BellPacer bells;
    const Clock::time_point t0{std::chrono::hours(1)};
    std::vector<milliseconds> out;
    auto settleUntil = [&](Clock::time_point until) {
        while (auto due = bells.due()) {
            if (*due > until || !bells.settle(*due)) {
                break;
            }
            out.push_back(std::chrono::duration_cast<milliseconds>(*due - t0));
        }
    };
    for (milliseconds at : rung) {
        settleUntil(t0 + at);
        if (bells.ring(t0 + at)) {
            out.push_back(at);
        }
    }
    settleUntil(t0 + end);
    if (bells.finish()) {
        out.push_back(end);
    }
    return out;
}

TEST(BellPacer, EveryBellSoundsAndBellsCloserThanABellMerge) {
    struct Case {
        const char* name;
        std::vector<milliseconds> rung;
        milliseconds end;
        std::vector<milliseconds> heard;
    };
    const milliseconds L = bellLength;
    const Case cases[] = {
        {"one", {milliseconds(0)}, milliseconds(5000), {milliseconds(0)}},
        {"three a bell apart",
         {milliseconds(0), L, 2 * L},
         milliseconds(5000),
         {milliseconds(0), L, 2 * L}},
        // Three refused keys typed at once: the first at once, the others one bell after it.
        {"three at once",
         {milliseconds(0), milliseconds(1), milliseconds(2)},
         milliseconds(5000),
         {milliseconds(0), L}},
        // The program ends before the bell that waits is due: it sounds at the end.
        {"two, then the end at once",
         {milliseconds(0), milliseconds(1)},
         milliseconds(2),
         {milliseconds(0), milliseconds(2)}},
        // A flood: a bell a bell's length while it lasts, and the last one after it.
        {"a flood",
         [] {
             std::vector<milliseconds> v;
             for (int i = 0; i < 1000; ++i) {
                 v.push_back(milliseconds(i));
             }
             return v;
         }(),
         milliseconds(5000),
         {milliseconds(0), L, 2 * L, 3 * L, milliseconds(4 * L)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(heard(c.rung, c.end), c.heard);
    }
}

TEST(BellPacer, ABellDueWhileTheProgramIsBusySoundsWithTheNextOne) {
    // No wait between the bells (the host never got to settle): the one that waited and the
    // one rung after its time are one sound.
    BellPacer bells;
    const Clock::time_point t0{std::chrono::hours(1)};
    EXPECT_TRUE(bells.ring(t0));
    EXPECT_FALSE(bells.ring(t0 + milliseconds(10)));
    EXPECT_TRUE(bells.ring(t0 + bellLength + milliseconds(20)));
    EXPECT_EQ(bells.due(), std::nullopt);
    EXPECT_FALSE(bells.finish());
}

} // namespace
} // namespace molveran
