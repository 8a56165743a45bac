#include "platform/image/ImageScaling.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <utility>

namespace molveran {

namespace {

// The source coordinate whose pixel lies under the centre of target pixel t.
int sourceOf(int t, int sourceSize, int targetSize) {
    return static_cast<int>((2LL * t + 1) * sourceSize / (2LL * targetSize));
}

// The source pixels one target pixel covers along one axis, and how much of each: measured in
// units of gcd(sourceSize, targetSize) / targetSize of a source pixel, so that every weight is
// a whole number, as small as it can be, and the weights of one target pixel add up to
// sourceSize / gcd(sourceSize, targetSize).
struct Span {
    int first = 0; // the first source pixel
    std::vector<std::uint32_t> weights;
};

// The spans of the target pixels from `firstTarget` to `firstTarget + count - 1`.
std::vector<Span> spans(int sourceSize, int targetSize, int firstTarget, int count) {
    // Every bound below is a multiple of both sizes' common divisor.
    const long long unit = std::gcd(sourceSize, targetSize);
    std::vector<Span> out(static_cast<std::size_t>(count));
    for (int t = firstTarget; t < firstTarget + count; ++t) {
        // Target pixel t covers [t * s, (t + 1) * s) and source pixel i covers
        // [i * T, (i + 1) * T), both in units of 1 / (s * T) of the whole length.
        const long long begin = static_cast<long long>(t) * sourceSize;
        const long long end = begin + sourceSize;
        Span& span = out[static_cast<std::size_t>(t - firstTarget)];
        span.first = static_cast<int>(begin / targetSize);
        for (long long i = span.first; i * targetSize < end; ++i) {
            const long long from = std::max(begin, i * targetSize);
            const long long to = std::min(end, (i + 1) * targetSize);
            span.weights.push_back(static_cast<std::uint32_t>((to - from) / unit));
        }
    }
    return out;
}

// The part of a width x height picture that `part` lies in.
PixelRect clipped(const PixelRect& part, int width, int height) {
    const int x0 = std::clamp(part.x, 0, width);
    const int y0 = std::clamp(part.y, 0, height);
    const int x1 = std::clamp(part.x + std::max(part.width, 0), x0, width);
    const int y1 = std::clamp(part.y + std::max(part.height, 0), y0, height);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::uint32_t sumOf(const Span& span) {
    return std::accumulate(span.weights.begin(), span.weights.end(), std::uint32_t{0});
}

// The vertical pass of the area average: each target pixel the weighted sum of the across-sums
// of the source rows it covers, divided by `whole` (the sum of all its weights) and rounded to
// the nearest level. Where `whole` is small, as it is at the common sizes (16 for the canvas
// at 1440 x 1080, 5 for the text screen's 400 rows in 960), the division is a table.
template <typename Sum>
void sumDown(const std::vector<std::uint32_t>& rows, std::size_t sumsPerRow, int firstRow,
             const std::vector<Span>& down, std::uint64_t whole, Rgb* to) {
    constexpr std::uint64_t largestTable = 1 << 20;
    std::vector<std::uint8_t> levels;
    if (whole * 255 < largestTable) {
        levels.resize(static_cast<std::size_t>(whole * 255 + 1));
        for (std::size_t sum = 0; sum < levels.size(); ++sum) {
            levels[sum] = static_cast<std::uint8_t>((sum + whole / 2) / whole);
        }
    }
    const auto divisor = static_cast<Sum>(whole);
    auto level = [&](Sum sum) {
        return levels.empty() ? static_cast<std::uint8_t>((sum + divisor / 2) / divisor)
                              : levels[static_cast<std::size_t>(sum)];
    };
    for (const Span& span : down) {
        const std::uint32_t* top =
            rows.data() + static_cast<std::size_t>(span.first - firstRow) * sumsPerRow;
        for (std::size_t i = 0; i < sumsPerRow; i += 3) {
            Sum sum[3] = {0, 0, 0};
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const std::uint32_t* from = top + k * sumsPerRow + i;
                for (int c = 0; c < 3; ++c) {
                    sum[c] += static_cast<Sum>(span.weights[k]) * from[c];
                }
            }
            to->r = level(sum[0]);
            to->g = level(sum[1]);
            to->b = level(sum[2]);
            ++to;
        }
    }
}

} // namespace

PixelSize fitPicture(PixelSize room, PixelSize source, int unit) {
    if (source.width <= 0 || source.height <= 0) {
        return {};
    }
    if (room.width >= source.width && room.height >= source.height) {
        const int factor = std::min(room.width / source.width, room.height / source.height);
        return {source.width * factor, source.height * factor};
    }
    const int common = std::gcd(source.width, source.height);
    const int across = source.width / common * std::max(unit, 1);
    const int down = source.height / common * std::max(unit, 1);
    const int units = std::min(room.width / across, room.height / down);
    if (units <= 0) {
        return {};
    }
    return {across * units, down * units};
}

PixelSize fitCanvas(PixelSize room, int unit) {
    return fitPicture(room, {CanvasWidth, CanvasHeight}, unit);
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
    return scaleAreaAverage(image, width, height, {0, 0, width, height});
}

RgbImage scaleAreaAverage(const IndexedImage& image, int width, int height,
                          const PixelRect& wanted) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const PixelRect part = clipped(wanted, width, height);
    RgbImage out;
    out.width = part.width;
    out.height = part.height;
    out.pixels.assign(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height),
                      Rgb{});
    if (part.width == 0 || part.height == 0 || image.width <= 0 || image.height <= 0) {
        return out;
    }
    const std::vector<Span> across = spans(image.width, width, part.x, part.width);
    const std::vector<Span> down = spans(image.height, height, part.y, part.height);
    // The source rows that the part reaches.
    const int firstRow = down.front().first;
    const int rowCount =
        down.back().first + static_cast<int>(down.back().weights.size()) - firstRow;

    // Across first: each source row becomes part.width weighted sums of red, green and blue
    // (at most image.width * 255 each).
    const auto sumsPerRow = static_cast<std::size_t>(part.width) * 3;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(rowCount) * sumsPerRow);
    for (int row = 0; row < rowCount; ++row) {
        const std::uint8_t* from =
            image.pixels.data() + static_cast<std::size_t>(firstRow + row) * image.width;
        std::uint32_t* to = rows.data() + static_cast<std::size_t>(row) * sumsPerRow;
        for (const Span& span : across) {
            std::uint32_t r = 0, g = 0, b = 0;
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const Rgb& c = image.palette[from[static_cast<std::size_t>(span.first) + k]];
                r += span.weights[k] * c.r;
                g += span.weights[k] * c.g;
                b += span.weights[k] * c.b;
            }
            *to++ = r;
            *to++ = g;
            *to++ = b;
        }
    }
    // Then down. The sums of one target pixel reach `whole` * 255, which 32 bits hold for every
    // picture a host shows (at most a few times 640 x 480 in each direction); beyond that, 64.
    const std::uint64_t whole = static_cast<std::uint64_t>(sumOf(across.front())) *
                                static_cast<std::uint64_t>(sumOf(down.front()));
    if (whole * 255 <= std::numeric_limits<std::uint32_t>::max()) {
        sumDown<std::uint32_t>(rows, sumsPerRow, firstRow, down, whole, out.pixels.data());
    } else {
        sumDown<std::uint64_t>(rows, sumsPerRow, firstRow, down, whole, out.pixels.data());
    }
    return out;
}

RgbImage scaleSharp(const IndexedImage& image, int width, int height) {
    return scaleSharp(image, width, height, {0, 0, width, height});
}

RgbImage scaleSharp(const IndexedImage& image, int width, int height, const PixelRect& wanted) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool wholeMultiple = image.width > 0 && image.height > 0 && width >= image.width &&
                               height >= image.height && width % image.width == 0 &&
                               height % image.height == 0;
    if (!wholeMultiple) {
        return scaleAreaAverage(image, width, height, wanted);
    }
    // Every pixel repeated: the area average would give the same, at more cost.
    const PixelRect part = clipped(wanted, width, height);
    const int across = width / image.width;
    const int down = height / image.height;
    RgbImage out;
    out.width = part.width;
    out.height = part.height;
    out.pixels.resize(static_cast<std::size_t>(part.width) * static_cast<std::size_t>(part.height));
    for (int y = 0; y < part.height; ++y) {
        const std::uint8_t* from =
            image.pixels.data() + static_cast<std::size_t>((part.y + y) / down) * image.width;
        Rgb* to = out.pixels.data() + static_cast<std::size_t>(y) * part.width;
        for (int x = 0; x < part.width; ++x) {
            to[x] = image.palette[from[(part.x + x) / across]];
        }
    }
    return out;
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
        const long long hi = (static_cast<long long>(from + length) * target + source - 1) / source;
        const int first = static_cast<int>(std::clamp<long long>(lo, 0, target));
        const int last = static_cast<int>(std::clamp<long long>(hi, 0, target));
        return std::pair{first, last - first};
    };
    auto [x, width] = range(source.x, source.width, sourceWidth, targetWidth);
    auto [y, height] = range(source.y, source.height, sourceHeight, targetHeight);
    return {x, y, width, height};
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
