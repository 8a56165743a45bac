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

namespace {

// The source coordinate whose pixel lies under the centre of target pixel t.
int sourceOf(int t, int sourceSize, int targetSize) {
    return static_cast<int>((2LL * t + 1) * sourceSize / (2LL * targetSize));
}

} // namespace

IndexedImage scaleNearest(const IndexedImage& image, int width, int height) {
    IndexedImage out;
    out.width = width;
    out.height = height;
    out.palette = image.palette;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    if (width <= 0 || height <= 0 || image.width <= 0 || image.height <= 0) {
        return out;
    }

    std::vector<int> columns(width);
    for (int x = 0; x < width; ++x) {
        columns[x] = sourceOf(x, image.width, width);
    }
    int previous = -1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out.pixels.data() + static_cast<std::size_t>(y) * width;
        int source = sourceOf(y, image.height, height);
        if (source == previous) {
            // Most target rows repeat the one above: copy it whole.
            std::memcpy(row, row - width, width);
            continue;
        }
        const std::uint8_t* from =
            image.pixels.data() + static_cast<std::size_t>(source) * image.width;
        for (int x = 0; x < width; ++x) {
            row[x] = from[columns[x]];
        }
        previous = source;
    }
    return out;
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
