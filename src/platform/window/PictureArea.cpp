/*
 * Works out where the picture lies in a drawable and makes its pixels. windowPicture takes the
 * centred rectangle from pictureArea, has scalePicture bring the image to exactly that size, and
 * copies the result into a canvas of the drawable's size. scaledRect stands apart from that path:
 * it tells which target pixels a source rectangle touches. The functions share no state.
 */
#include "platform/window/PictureArea.h"

#include <algorithm>

namespace molveran {

PictureArea pictureArea(int drawableWidth, int drawableHeight) {
    // The same fitting as the terminal's pictures: whole multiples, else exactly 4:3.
    const PixelSize size = fitCanvas({std::max(drawableWidth, 0), std::max(drawableHeight, 0)});
    // An odd spare pixel goes to the right or bottom: 1280 centred in 1367 leaves 43 on the left
    // and 44 on the right.
    return {(drawableWidth - size.width) / 2, (drawableHeight - size.height) / 2, size.width,
            size.height};
}

RgbImage scalePicture(const IndexedImage& image, int width, int height) {
    if (width < image.width || height < image.height) {
        return scaleAreaAverage(image, width, height);
    }
    return toRgb(scaleNearest(image, width, height));
}

PixelRect scaledRect(const PixelRect& source, int sourceWidth, int sourceHeight, int targetWidth,
                     int targetHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0 || source.width <= 0 || source.height <= 0) {
        return {};
    }
    // Target pixel t covers [t * s / t', (t + 1) * s / t'): the first that reaches the start,
    // the last that begins before the end.
    auto range = [](int from, int length, int source, int target) {
        const long long lo = static_cast<long long>(from) * target / source;
        // Adding source - 1 rounds the end up, while the start rounds down. With from 1, length 1,
        // source 3 and target 4, lo is 4 / 3 = 1 and hi is 10 / 3 = 3: pixels 1 and 2.
        const long long hi = (static_cast<long long>(from + length) * target + source - 1) / source;
        const int first = static_cast<int>(std::clamp<long long>(lo, 0, target));
        const int last = static_cast<int>(std::clamp<long long>(hi, 0, target));
        return std::pair{first, last - first};
    };
    auto [x, width] = range(source.x, source.width, sourceWidth, targetWidth);
    auto [y, height] = range(source.y, source.height, sourceHeight, targetHeight);
    return {x, y, width, height};
}

RgbImage windowPicture(const IndexedImage& image, int drawableWidth, int drawableHeight) {
    RgbImage out;
    out.width = drawableWidth;
    out.height = drawableHeight;
    out.pixels.assign(static_cast<std::size_t>(drawableWidth) * drawableHeight, Rgb{});
    PictureArea area = pictureArea(drawableWidth, drawableHeight);
    RgbImage scaled = scalePicture(image, area.width, area.height);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            out.at(area.x + x, area.y + y) = scaled.at(x, y);
        }
    }
    return out;
}

} // namespace molveran
