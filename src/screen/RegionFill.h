#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace molveran {

// The fill of a 4-connected region of a picture of colour indices: every pixel that can be
// reached from the start by steps left, right, up or down without entering a pixel of the border
// colour is painted. The region may hold pixels of the paint colour already, and the fill passes
// through them: each pixel reached is marked (a bit each), not told by its colour.
//
// It works a row at a time: a run of the region in a row is found with the C library's search
// for the border colour and with the marks a word at a time, painted at once, and the stretches of
// the rows above and below it become the next places to look. Its working memory is kept from one
// fill to the next.
class RegionFill {
public:
    // A run of the region painted in row y, columns left to right - 1.
    struct Run {
        int y;
        int left;
        int right;
    };

    // Fills the region around (x, y) of the width x height picture, which must lie on it, and
    // returns the runs painted (valid until the next fill).
    const std::vector<Run>& fill(std::span<std::uint8_t> pixels, int width, int height, int x,
                                 int y, std::uint8_t paint, std::uint8_t border);

private:
    std::vector<std::uint64_t> marks_; // a bit per pixel, row by row, whole words a row
    std::vector<Run> seeds_;           // stretches of rows next to runs painted, to look at
    std::vector<Run> runs_;
};

} // namespace molveran
