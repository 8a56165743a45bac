/*
 * Wraps one libsixel encode: the image's own palette goes into a dither object, its pixels pass as
 * indices into that palette, and the encoded bytes collect in a string through a callback.
 */
#include "LibsixelEncoding.h"

#include <sixel.h>

#include <vector>

namespace measure {

namespace {

// `to` is the string registered with sixel_output_new, so it must outlive the encode.
int append(char* data, int size, void* to) {
    static_cast<std::string*>(to)->append(data, static_cast<std::size_t>(size));
    return size;
}

} // namespace

std::string libsixelImage(const molveran::IndexedImage& image) {
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, append, &out, nullptr))) {
        return {};
    }
    const int colours = static_cast<int>(image.palette.size());
    if (SIXEL_FAILED(sixel_dither_new(&dither, colours, nullptr))) {
        sixel_output_unref(output);
        return {};
    }
    // Flattened to three bytes a colour, so index 2 starts at byte 6.
    std::vector<unsigned char> palette;
    for (const molveran::Rgb& c : image.palette) {
        palette.insert(palette.end(), {c.r, c.g, c.b});
    }
    sixel_dither_set_palette(dither, palette.data());
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    // libsixel reads the pixels only.
    auto* pixels = const_cast<unsigned char*>(image.pixels.data());
    const bool ok =
        SIXEL_SUCCEEDED(sixel_encode(pixels, image.width, image.height, 8, dither, output));
    sixel_dither_unref(dither);
    sixel_output_unref(output);
    // A failed encode may already have appended bytes; they are dropped.
    return ok ? out : std::string();
}

} // namespace measure
