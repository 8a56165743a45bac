#include "platform/window/BellTone.h"

#include <gtest/gtest.h>

namespace molveran {
namespace {

TEST(BellTone, QuarterSecondSquareWaveAt800HzThenSilence) {
    for (int rate : {44100, 48000, 22050}) {
        std::vector<std::int16_t> samples = bellTone(rate);
        const std::size_t tone = static_cast<std::size_t>(rate) / 4;
        const std::size_t gap = static_cast<std::size_t>(rate) / 20;
        ASSERT_EQ(samples.size(), tone + gap) << rate;

        // A square wave: two levels of equal size and opposite sign, changing twice a period.
        int changes = 0;
        long long high = 0;
        for (std::size_t i = 0; i < tone; ++i) {
            ASSERT_NE(samples[i], 0) << "sample " << i << " at " << rate;
            ASSERT_EQ(samples[i] > 0 ? samples[i] : -samples[i], samples[0]);
            high += samples[i] > 0;
            if (i > 0 && samples[i] != samples[i - 1]) {
                ++changes;
            }
        }
        // 800 Hz for 0.25 s: 200 periods, 400 half periods, so 399 changes inside the tone.
        EXPECT_EQ(changes, 399) << rate;
        EXPECT_NEAR(static_cast<double>(high) / tone, 0.5, 0.01) << rate;
        for (std::size_t i = tone; i < samples.size(); ++i) {
            ASSERT_EQ(samples[i], 0) << "gap sample " << i << " at " << rate;
        }
    }
}

TEST(BellTone, NoSamplesWithoutARate) {
    EXPECT_TRUE(bellTone(0).empty());
}

} // namespace
} // namespace molveran
