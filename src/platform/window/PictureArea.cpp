#include "platform/window/PictureArea.h"

#include <algorithm>
#include <cstring>

namespace molveran {

PictureArea pictureArea(int drawableWidth, int drawableHeight) {
    int factor = std::min(drawableWidth / CanvasWidth, drawableHeight / CanvasHeight);
    int width = factor * CanvasWidth;
    int height = factor * CanvasHeight;
    if (factor < 1) {
        width = std::min(drawableWidth, drawableHeight * 4 / 3);
        height = width * 3 / 4;
    }
    width = std::max(width, 0);
    height = std::max(height, 0);
    return {(drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height};
}

RgbImage windowPicture(const IndexedImage& image, int drawableWidth, int drawableHeight) {
    RgbImage out;
    out.width = drawableWidth;
    out.height = drawableHeight;
    out.pixels.assign(static_cast<std::size_t>(drawableWidth) * drawableHeight, Rgb{});
    PictureArea area = pictureArea(drawableWidth, drawableHeight);
    IndexedImage scaled = scaleNearest(image, area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            out.at(area.x + x, area.y + y) = scaled.colour(x, y);
        }
    }
    return out;
}

} // namespace molveran
