/*
 * Places the display's picture centred in a drawable and composes the whole image around it,
 * windowPicture taking its offsets and scaled size from pictureArea.
 */
#include "platform/window/PictureArea.h"

#include <algorithm>

namespace molveran {

PictureArea pictureArea(int drawableWidth, int drawableHeight) {
    // The same fitting as the terminal's pictures: whole multiples, else exactly 4:3.
    const PixelSize size = fitCanvas({std::max(drawableWidth, 0), std::max(drawableHeight, 0)});
    // A 640 x 480 picture in a 1001 x 700 drawable lands at 180, 110; the odd pixel left over goes
    // to the right.
    return {(drawableWidth - size.width) / 2, (drawableHeight - size.height) / 2, size.width,
            size.height};
}

RgbImage windowPicture(const IndexedImage& image, int drawableWidth, int drawableHeight) {
    RgbImage out;
    out.width = drawableWidth;
    out.height = drawableHeight;
    // Widened before multiplying, so the pixel count cannot overflow int.
    out.pixels.assign(static_cast<std::size_t>(drawableWidth) * drawableHeight, Rgb{});
    PictureArea area = pictureArea(drawableWidth, drawableHeight);
    RgbImage scaled = scaleSharp(image, area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            out.at(area.x + x, area.y + y) = scaled.at(x, y);
        }
    }
    return out;
}

} // namespace molveran
