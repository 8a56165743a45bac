#pragma once

#include "platform/image/RgbImage.h"
#include "platform/window/PictureArea.h"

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

// The rectangle of pixels in which two pictures of one size differ, empty when they do not.
inline PixelRect differingRect(const RgbImage& a, const RgbImage& b) {
    int left = a.width, top = a.height, right = -1, bottom = -1;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (!(a.at(x, y) == b.at(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? PixelRect{} : PixelRect{left, top, right - left + 1, bottom - top + 1};
}

// The pixels of a rectangle of the picture (at least 1 x 1).
inline RgbImage pictureRect(const RgbImage& picture, const PixelRect& r) {
    RgbImage p;
    p.width = std::max(r.width, 1);
    p.height = std::max(r.height, 1);
    p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            p.at(x, y) = picture.at(r.x + x, r.y + y);
        }
    }
    return p;
}

} // namespace molveran::test
