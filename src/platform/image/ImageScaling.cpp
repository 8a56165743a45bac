#include "platform/image/ImageScaling.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace molveran {

namespace {

// The source coordinate whose pixel lies under the centre of target pixel t.
int sourceOf(int t, int sourceSize, int targetSize) {
    return static_cast<int>((2LL * t + 1) * sourceSize / (2LL * targetSize));
}

// The source pixels one target pixel covers along one axis, and how much of each: measured in
// units of 1 / targetSize of a source pixel, so that every weight is a whole number and the
// weights of one target pixel add up to sourceSize.
struct Span {
    int first = 0; // the first source pixel
    std::vector<std::uint32_t> weights;
};

std::vector<Span> spans(int sourceSize, int targetSize) {
    std::vector<Span> out(static_cast<std::size_t>(targetSize));
    for (int t = 0; t < targetSize; ++t) {
        // Target pixel t covers [t * s, (t + 1) * s) and source pixel i covers
        // [i * T, (i + 1) * T), both in units of 1 / (s * T) of the whole length.
        const long long begin = static_cast<long long>(t) * sourceSize;
        const long long end = begin + sourceSize;
        Span& span = out[static_cast<std::size_t>(t)];
        span.first = static_cast<int>(begin / targetSize);
        for (long long i = span.first; i * targetSize < end; ++i) {
            const long long from = std::max(begin, i * targetSize);
            const long long to = std::min(end, (i + 1) * targetSize);
            span.weights.push_back(static_cast<std::uint32_t>(to - from));
        }
    }
    return out;
}

} // namespace

PixelSize fitCanvas(PixelSize room, int unit) {
    if (room.width >= CanvasWidth && room.height >= CanvasHeight) {
        const int factor = std::min(room.width / CanvasWidth, room.height / CanvasHeight);
        return {CanvasWidth * factor, CanvasHeight * factor};
    }
    unit = std::max(unit, 1);
    const int units = std::min(room.width / (4 * unit), room.height / (3 * unit));
    if (units <= 0) {
        return {};
    }
    return {4 * unit * units, 3 * unit * units};
}

bool isWholeMultiple(PixelSize picture, PixelSize source) {
    if (source.width <= 0 || source.height <= 0 || picture.width <= 0) {
        return false;
    }
    const int factor = picture.width / source.width;
    return factor >= 1 && picture.width == factor * source.width &&
           picture.height == factor * source.height;
}

IndexedImage scaleNearest(const IndexedImage& image, int width, int height) {
    IndexedImage out;
    width = std::max(width, 0);
    height = std::max(height, 0);
    out.width = width;
    out.height = height;
    out.palette = image.palette;
    out.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (width == 0 || height == 0 || image.width <= 0 || image.height <= 0) {
        return out;
    }
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        columns[static_cast<std::size_t>(x)] = sourceOf(x, image.width, width);
    }
    int previous = -1;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out.pixels.data() + static_cast<std::size_t>(y) * width;
        const int source = sourceOf(y, image.height, height);
        if (source == previous) {
            // Most target rows of an enlargement repeat the one above: copy it whole.
            std::memcpy(row, row - width, static_cast<std::size_t>(width));
            continue;
        }
        const std::uint8_t* from =
            image.pixels.data() + static_cast<std::size_t>(source) * image.width;
        for (int x = 0; x < width; ++x) {
            row[x] = from[columns[static_cast<std::size_t>(x)]];
        }
        previous = source;
    }
    return out;
}

RgbImage scaleAreaAverage(const IndexedImage& image, int width, int height) {
    RgbImage out;
    width = std::max(width, 0);
    height = std::max(height, 0);
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), Rgb{});
    if (width == 0 || height == 0 || image.width <= 0 || image.height <= 0) {
        return out;
    }
    const std::vector<Span> across = spans(image.width, width);
    const std::vector<Span> down = spans(image.height, height);

    // Across first: each source row becomes `width` weighted sums of red, green and blue (at
    // most image.width * 255 each).
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(image.height) * width * 3);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* from = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        std::uint32_t* to = rows.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const Span& span = across[static_cast<std::size_t>(x)];
            std::uint32_t r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const Rgb& c = image.palette[from[static_cast<std::size_t>(span.first) + k]];
                r += span.weights[k] * c.r;
                g += span.weights[k] * c.g;
                b += span.weights[k] * c.b;
            }
            to[3 * x] = r;
            to[3 * x + 1] = g;
            to[3 * x + 2] = b;
        }
    }
    // Then down; the sums of one target pixel reach image.width * image.height * 255, which
    // 64 bits hold for any image.
    const auto whole = static_cast<std::uint64_t>(image.width) * image.height;
    for (int y = 0; y < height; ++y) {
        const Span& span = down[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const std::uint32_t* from = rows.data() +
                                            (static_cast<std::size_t>(span.first) + k) *
                                                static_cast<std::size_t>(width) * 3 +
                                            static_cast<std::size_t>(x) * 3;
                for (int c = 0; c < 3; ++c) {
                    sum[c] += static_cast<std::uint64_t>(span.weights[k]) * from[c];
                }
            }
            // Rounded to the nearest level.
            Rgb& p = out.pixels[static_cast<std::size_t>(y) * width + x];
            p.r = static_cast<std::uint8_t>((sum[0] + whole / 2) / whole);
            p.g = static_cast<std::uint8_t>((sum[1] + whole / 2) / whole);
            p.b = static_cast<std::uint8_t>((sum[2] + whole / 2) / whole);
        }
    }
    return out;
}

RgbImage toRgb(const IndexedImage& image) {
    RgbImage out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.reserve(image.pixels.size());
    for (std::uint8_t p : image.pixels) {
        out.pixels.push_back(image.palette[p]);
    }
    return out;
}

} // namespace molveran
