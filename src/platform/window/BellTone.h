#pragma once

#include "platform/BellPacer.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace molveran {

// The bell as sound: a square wave of 800 Hz for the tone's length, then the silence of the gap
// (platform/BellPacer.h).
inline constexpr int bellFrequencyHz = 800;

// The bell's samples, signed 16-bit mono, at this sample rate.
std::vector<std::int16_t> bellTone(int sampleRate);

} // namespace molveran
