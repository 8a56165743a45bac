#pragma once

#include "platform/image/ImageScaling.h"
#include "platform/image/IndexedImage.h"
#include "platform/image/RgbImage.h"

namespace molveran {

// Where the display's picture lies in a window's drawable area, in drawable pixels.
struct PictureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PictureArea&) const = default;
};

// The display is shown at 4:3, as a monitor shows both the 640 x 480 canvas and the 640 x 400
// text screen (whose pixels it draws taller): the largest whole multiple of 640 x 480 that fits
// the drawable, centred. A drawable smaller than 640 x 480 gets the largest 4:3 area that fits.
PictureArea pictureArea(int drawableWidth, int drawableHeight);

// Everything a drawable of this size shows of the image: the scaled picture in its area,
// black around it.
RgbImage windowPicture(const IndexedImage& image, int drawableWidth, int drawableHeight);

} // namespace molveran
