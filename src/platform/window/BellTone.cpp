#include "platform/window/BellTone.h"

namespace molveran {

namespace {

// A square wave at full scale is harsh; a quarter of it is a plain beep.
constexpr std::int16_t amplitude = 8192;

} // namespace

std::vector<std::int16_t> bellTone(int sampleRate) {
    if (sampleRate <= 0) {
        return {};
    }
    const long long tone = static_cast<long long>(sampleRate) * bellToneLength.count() / 1000;
    const long long gap = static_cast<long long>(sampleRate) * bellGapLength.count() / 1000;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(tone + gap), 0);
    for (long long i = 0; i < tone; ++i) {
        // Which half of its period sample i falls in, counted in whole samples so that the
        // wave keeps its frequency exactly over the whole tone.
        bool high = (2LL * bellFrequencyHz * i / sampleRate) % 2 == 0;
        samples[static_cast<std::size_t>(i)] =
            high ? amplitude : static_cast<std::int16_t>(-amplitude);
    }
    return samples;
}

} // namespace molveran
