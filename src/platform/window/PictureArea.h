#pragma once

#include "platform/image/ImageScaling.h"
#include "platform/image/IndexedImage.h"
#include "platform/image/RgbImage.h"

namespace molveran {

// Where the display's picture lies in a window's drawable area, in drawable pixels.
using PictureArea = PixelRect;

// The display is shown at 4:3, as a monitor shows both the 640 x 480 canvas and the 640 x 400
// text screen (whose pixels it draws taller): the largest whole multiple of 640 x 480 that fits
// the drawable, centred. A drawable smaller than 640 x 480 gets the largest area of exactly 4:3
// that fits (fitCanvas, as the terminal's pictures).
PictureArea pictureArea(int drawableWidth, int drawableHeight);

// Everything a drawable of this size shows of the image: the picture scaled sharply into its
// area (scaleSharp: whole multiples exact, and the 400 rows of the text screen reaching the 4:3
// area evenly, every row with the same share of its height), black around it.
RgbImage windowPicture(const IndexedImage& image, int drawableWidth, int drawableHeight);

} // namespace molveran
