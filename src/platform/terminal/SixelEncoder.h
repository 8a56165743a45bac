#pragma once

#include "platform/image/IndexedImage.h"
#include "platform/image/RgbImage.h"

#include <string>

namespace molveran {

// The colours of a true-colour image reduced to at most `colours` (up to 256), each pixel to
// the colour of its group: every distinct colour is kept as it is where there are few enough;
// otherwise colours are grouped on ever coarser levels (a step of 2, 4, 8, ... per channel)
// until few enough groups are left, and each group is shown as the mean of its pixels. So no
// pixel moves further than the step, however rare its colour: a thin grey line of an area
// average keeps its grey.
IndexedImage reduceColours(const RgbImage& image, int colours = 256);

// The image as one sixel image (DCS q ... ST) with its own palette of up to 256 colours (levels
// in whole percent, as sixel gives them), every pixel painted, with the image's raster size.
std::string encodeSixels(const IndexedImage& image);

} // namespace molveran
