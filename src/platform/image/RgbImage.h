#pragma once

#include "platform/Frame.h"

#include <vector>

namespace molveran {

// A picture in true colours, row by row from the top left: what a window shows.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Rgb& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

} // namespace molveran
