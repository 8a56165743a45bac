#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

namespace molveran {

// The bell as sound: a square wave of 800 Hz for a quarter of a second, then a short silence so
// that bells rung one after the other are heard one by one.
inline constexpr int bellFrequencyHz = 800;
inline constexpr std::chrono::milliseconds bellToneLength{250};
inline constexpr std::chrono::milliseconds bellGapLength{50};

// The bell's samples, signed 16-bit mono, at this sample rate.
std::vector<std::int16_t> bellTone(int sampleRate);

} // namespace molveran
