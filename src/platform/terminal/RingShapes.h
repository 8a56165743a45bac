#pragma once

#include "platform/Frame.h"

#include <cstdint>
#include <vector>

namespace molveran {

// A circle outline of a line drawing, large enough to draw in cells (a radius of 12 pixels or
// more): its centre, radius and colour.
struct Ring {
    int x = 0;
    int y = 0;
    int radius = 0;
    std::uint8_t colour = 15;

    bool operator==(const Ring&) const = default;
};

// The circles of the canvas, drawn as the canvas draws them (the midpoint circle): found from
// the flat run of pixels at the top of each, and taken where nearly all of the outline is there
// (lines that cross it may cover a few of its pixels).
std::vector<Ring> findRings(const Frame& frame);

// The pixels of the ring's outline, as the canvas draws it.
std::vector<std::pair<int, int>> ringPixels(const Ring& ring);

} // namespace molveran
