/*
 * Narrows a double to single precision, settling magnitudes beyond the largest finite single by
 * comparison, so that the final cast meets only values in range or a NaN.
 */
#include "design/SinglePrecision.h"

#include <cmath>
#include <limits>

namespace molveran {

float toSingle(double value) {
    constexpr double overflow = 0x1.ffffffp127; // halfway between the largest single and 2^128
    constexpr float largest = std::numeric_limits<float>::max();
    const float sign = value < 0 ? -1.0f : 1.0f;
    if (std::fabs(value) >= overflow) {
        return sign * std::numeric_limits<float>::infinity();
    }
    if (std::fabs(value) > largest) {
        return sign * largest;
    }
    return static_cast<float>(value);
}

} // namespace molveran
