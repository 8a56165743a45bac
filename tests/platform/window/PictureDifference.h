#pragma once

#include "platform/image/RgbImage.h"

#include <algorithm>
#include <cstddef>

namespace molveran::test {

// The number of pixels in which two pictures differ (all of them when the sizes differ).
inline std::size_t differences(const RgbImage& a, const RgbImage& b) {
    if (a.width != b.width || a.height != b.height) {
        return std::max(a.pixels.size(), b.pixels.size());
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        n += !(a.pixels[i] == b.pixels[i]);
    }
    return n;
}

} // namespace molveran::test
