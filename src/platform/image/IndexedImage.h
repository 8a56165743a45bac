#pragma once

#include "platform/Frame.h"

#include <cstdint>
#include <vector>

namespace molveran {

// A picture of colour indices into its own palette, row by row from the top left.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    std::vector<Rgb> palette;

    std::uint8_t index(int x, int y) const { return pixels[y * width + x]; }
    Rgb colour(int x, int y) const { return palette[index(x, y)]; }
};

} // namespace molveran
