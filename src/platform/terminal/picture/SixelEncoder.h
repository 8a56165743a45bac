#pragma once

#include "platform/image/IndexedImage.h"
#include "platform/image/RgbImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace molveran {

// The colours of a true-colour image reduced to at most `colours` (up to 256), each pixel to
// the colour of its group: every distinct colour is kept as it is where there are few enough;
// otherwise colours are grouped on ever coarser levels (a step of 2, 4, 8, ... per channel)
// until few enough groups are left, and each group is shown as the mean of its pixels. So no
// pixel moves further than the step, however rare its colour: a thin grey line of an area
// average keeps its grey.
IndexedImage reduceColours(const RgbImage& image, int colours = 256);

// Colour indices of a picture that stands at (x, y) of a larger image, which is colour 0 around
// it: the canvas at 1:1 in the cells a sixel covers, read straight from the frame's pixels.
struct PlacedPicture {
    const std::uint8_t* pixels = nullptr; // width x height indices, row by row
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// Sixel images (DCS q ... ST), each with its own palette of up to 256 colours (levels in whole
// percent, as sixel gives them), every pixel painted, with the image's raster size. The
// encoder keeps its working memory from one image to the next.
class SixelEncoder {
public:
    std::string encode(const IndexedImage& image);
    // An image of imageWidth x imageHeight in these colours, the picture where it stands and
    // colour 0 elsewhere.
    std::string encode(std::span<const Rgb> palette, int imageWidth, int imageHeight,
                       const PlacedPicture& picture);

private:
    // For each colour in the band: its six-pixel columns, one bit per row.
    std::vector<std::vector<std::uint8_t>> bits_;
    std::vector<std::size_t> counts_;
    std::vector<std::uint8_t> used_;
    std::string plain_;
    std::string overpainted_;
};

// The image as one sixel image (see SixelEncoder).
std::string encodeSixels(const IndexedImage& image);

} // namespace molveran
