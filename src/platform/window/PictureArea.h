#pragma once

#include "platform/image/ImageScaling.h"
#include "platform/image/IndexedImage.h"
#include "platform/image/RgbImage.h"

namespace molveran {

// A rectangle of pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// Where the display's picture lies in a window's drawable area, in drawable pixels.
using PictureArea = PixelRect;

// The display is shown at 4:3, as a monitor shows both the 640 x 480 canvas and the 640 x 400
// text screen (whose pixels it draws taller): the largest whole multiple of 640 x 480 that fits
// the drawable, centred. A drawable smaller than 640 x 480 gets the largest area of exactly 4:3
// that fits (fitCanvas, as the terminal's pictures).
PictureArea pictureArea(int drawableWidth, int drawableHeight);

// The picture as the window shows it at width x height: by nearest neighbour at its own size or
// larger (so whole multiples stay exact, every pixel one of the palette's colours), by area
// averaging when it has to shrink in either direction, so that no line is lost.
RgbImage scalePicture(const IndexedImage& image, int width, int height);

// The pixels of a picture scaled from sourceWidth x sourceHeight to targetWidth x targetHeight
// that a rectangle of the source reaches: every target pixel that covers any of it.
PixelRect scaledRect(const PixelRect& source, int sourceWidth, int sourceHeight, int targetWidth,
                     int targetHeight);

// Everything a drawable of this size shows of the image: the scaled picture in its area,
// black around it.
RgbImage windowPicture(const IndexedImage& image, int drawableWidth, int drawableHeight);

} // namespace molveran
