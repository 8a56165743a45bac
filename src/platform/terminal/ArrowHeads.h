#pragma once

#include "platform/Frame.h"

#include <cstdint>
#include <vector>

namespace molveran {

// A small arrowhead of a line drawing, as a cell picture shows it: a right triangle (one of
// ◢ ◣ ◤ ◥) pointing the way the arrowhead points, in the cell that holds it.
struct ArrowHead {
    int row = 0;    // the canvas's text cell, 0-based
    int column = 0; //
    char32_t symbol = U'◢';
    std::uint8_t colour = 15;

    bool operator==(const ArrowHead&) const = default;
};

// The arrowheads of the canvas. Lines of a drawing are one pixel thick, so their pixels never
// fill a square of 2 x 2, except where lines cross or meet at a sharp angle; an arrowhead is
// where they do so as a solid patch of at least 8 pixels (a filled head), or as a patch at the
// end of a short stroke that ends in the open (a barb: a half head drawn as one stroke beside
// the line it points along). A head points away from its shaft, the diagonal line that leaves
// it; a patch without one is no arrowhead.
//
// Only diagonal arrowheads are told (those of 45-degree lines); a cell picture at 8 x 16 pixels
// a cell would otherwise lose them, which makes designs that differ by them look alike.
std::vector<ArrowHead> findArrowHeads(const Frame& frame);

} // namespace molveran
