#include "platform/terminal/picture/PictureEncoding.h"

#include "platform/image/FrameRenderer.h"
#include "platform/image/PngImage.h"
#include "platform/terminal/VtSequences.h"
#include "platform/terminal/picture/SixelEncoder.h"

#include <algorithm>
#include <stdexcept>

namespace molveran {

namespace {

// kitty takes a transmission in chunks of at most 4096 bytes of base64.
constexpr std::size_t kittyChunk = 4096;

std::vector<std::uint8_t> pngOf(const CanvasImage& image) {
    return std::visit([](const auto& i) { return encodePng(i); }, image);
}

} // namespace

CanvasImage canvasImage(const Frame& frame, PixelSize size, PixelSize imageSize, int x, int y) {
    return pictureImage(renderFrame(frame), size, imageSize, x, y);
}

CanvasImage pictureImage(const IndexedImage& source, PixelSize size, PixelSize imageSize, int x,
                         int y) {
    // Copies the scaled picture into the image, as far as the image reaches.
    auto place = [&](auto& image, const auto& scaled, auto black) {
        image.width = imageSize.width;
        image.height = imageSize.height;
        image.pixels.assign(static_cast<std::size_t>(std::max(imageSize.width, 0)) *
                                static_cast<std::size_t>(std::max(imageSize.height, 0)),
                            black);
        for (int row = 0; row < scaled.height; ++row) {
            const int ty = y + row;
            if (ty < 0 || ty >= image.height) {
                continue;
            }
            for (int column = 0; column < scaled.width; ++column) {
                const int tx = x + column;
                if (tx >= 0 && tx < image.width) {
                    image.pixels[static_cast<std::size_t>(ty) * image.width + tx] =
                        scaled.pixels[static_cast<std::size_t>(row) * scaled.width + column];
                }
            }
        }
    };
    if (isWholeMultiple(size, {source.width, source.height})) {
        IndexedImage scaled = scaleNearest(source, size.width, size.height);
        IndexedImage image;
        image.palette = source.palette;
        place(image, scaled, std::uint8_t{0});
        return image;
    }
    RgbImage scaled = scaleAreaAverage(source, size.width, size.height);
    RgbImage image;
    place(image, scaled, Rgb{});
    return image;
}

PixelSize sixelImageSize(int columns, int rows, CellSize cell) {
    return {columns * cell.width, rows * cell.height / 6 * 6};
}

std::string sixelImage(const IndexedImage& image, int columns, int rows, CellSize cell) {
    PixelSize size = sixelImageSize(columns, rows, cell);
    if (image.width != size.width || image.height != size.height) {
        throw std::invalid_argument("sixel image of the wrong size for its cells");
    }
    // Already sixteen indexed colours: each keeps its own palette register, every pixel
    // exactly its colour (as far as sixel's whole percents go).
    return encodeSixels(image);
}

std::string canvasSixel(const Frame& frame, PixelSize size, int x, int y, int columns, int rows,
                        CellSize cell, SixelEncoder& encoder) {
    const PixelSize imageSize = sixelImageSize(columns, rows, cell);
    if (size != PixelSize{CanvasWidth, CanvasHeight}) {
        return sixelImage(canvasImage(frame, size, imageSize, x, y), columns, rows, cell);
    }
    // The canvas holds colour indices 0 to 15 only; the encoder refuses any other.
    return encoder.encode(frame.palette, imageSize.width, imageSize.height,
                          {frame.pixels.data(), CanvasWidth, CanvasHeight, x, y});
}

std::string sixelImage(const RgbImage& image, int columns, int rows, CellSize cell) {
    PixelSize size = sixelImageSize(columns, rows, cell);
    if (image.width != size.width || image.height != size.height) {
        throw std::invalid_argument("sixel image of the wrong size for its cells");
    }
    // chafa's palette of 256 colours for sixels is made from a sample of the pixels and loses
    // the rare colours, which are those of thin lines and letter strokes (measured: channels up
    // to 73 levels off); the colours are reduced here with a bound on every pixel instead.
    return encodeSixels(reduceColours(image, 256));
}

std::string sixelImage(const CanvasImage& image, int columns, int rows, CellSize cell) {
    return std::visit([&](const auto& i) { return sixelImage(i, columns, rows, cell); }, image);
}

namespace {

// A kitty graphics command with these keys and payload, in chunks of at most kittyChunk bytes of
// base64, the keys in the first.
std::string kittyCommand(const std::string& keys, const std::string& payload) {
    std::string out;
    std::size_t at = 0;
    do {
        std::size_t n = std::min(kittyChunk, payload.size() - at);
        bool more = at + n < payload.size();
        out += vt::kittyGraphics;
        if (at == 0) {
            out += keys;
        }
        out += more ? "m=1;" : "m=0;";
        out.append(payload, at, n);
        out += vt::st;
        at += n;
    } while (at < payload.size());
    return out;
}

} // namespace

std::string kittyImage(const CanvasImage& image, int id) {
    // PNG (f=100), transmitted and shown (a=T) at the cursor, which stays (C=1); no answers
    // (q=2).
    return kittyCommand("a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",p=1,",
                        base64(pngOf(image)));
}

std::optional<std::string> kittyFramePart(const RgbImage& part, int id, int x, int y) {
    const std::string payload = base64(encodePng(part));
    if (payload.size() > kittyChunk) {
        return std::nullopt;
    }
    // The image's first frame edited (a=f, r=1) at (x, y), its pixels replaced (X=1), from a
    // PNG (f=100); no answers (q=2).
    return kittyCommand("a=f,r=1,X=1,f=100,q=2,i=" + std::to_string(id) +
                            ",x=" + std::to_string(x) + ",y=" + std::to_string(y) + ",",
                        payload);
}

std::string kittyDelete(int id) {
    return std::string(vt::kittyGraphics) + "a=d,d=I,q=2,i=" + std::to_string(id) +
           std::string(vt::st);
}

std::string iterm2Image(const CanvasImage& image) {
    std::vector<std::uint8_t> png = pngOf(image);
    const PixelSize size = std::visit(
        [](const auto& i) {
            return PixelSize{i.width, i.height};
        },
        image);
    return std::string(vt::iterm2File) + "inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(size.width) + "px;height=" + std::to_string(size.height) +
           "px;preserveAspectRatio=0:" + base64(png) + "\a";
}

// Base64 (RFC 4648, with padding) of our own: the one thing glib was linked for, and glib's
// loading would cost every start.
std::string base64(std::span<const std::uint8_t> bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                static_cast<std::uint32_t>(bytes[i + 1]) << 8 | bytes[i + 2];
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    if (const std::size_t rest = bytes.size() - i; rest > 0) {
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (rest == 2) {
            v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        }
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace molveran
