/*
 * Turns a frame into the escape sequences that put it on screen as a picture. The frame is first
 * resampled into a palette image, which then goes one of three ways: expanded to RGBA and printed
 * as sixels by chafa, or encoded as a PNG and wrapped in base64 for the kitty or the iTerm2
 * protocol. Everything returns strings; nothing here writes to the terminal or keeps state between
 * calls, apart from one chafa terminal description made once.
 */
#include "platform/terminal/PictureEncoding.h"

#include "platform/image/PngImage.h"

#include <chafa.h>

#include <memory>
#include <stdexcept>

namespace molveran {

namespace {

// kitty takes a transmission in chunks of at most 4096 bytes of base64.
constexpr std::size_t kittyChunk = 4096;

struct ChafaDeleter {
    void operator()(ChafaCanvasConfig* c) const { chafa_canvas_config_unref(c); }
    void operator()(ChafaCanvas* c) const { chafa_canvas_unref(c); }
    void operator()(ChafaTermInfo* t) const { chafa_term_info_unref(t); }
    // TRUE frees the characters along with the GString, so the text must be copied out before the
    // pointer goes.
    void operator()(GString* s) const { g_string_free(s, TRUE); }
};
template <class T> using ChafaPtr = std::unique_ptr<T, ChafaDeleter>;

// A terminal description that knows only how sixel images begin and end: all that chafa needs
// to print a sixel canvas.
ChafaTermInfo* sixelTermInfo() {
    // Built on the first call and kept until the process ends; callers borrow the pointer and must
    // not unref it.
    static ChafaTermInfo* info = [] {
        ChafaTermInfo* t = chafa_term_info_new();
        chafa_term_info_set_seq(t, CHAFA_TERM_SEQ_BEGIN_SIXELS, "\033P%1;%2;%3q", nullptr);
        chafa_term_info_set_seq(t, CHAFA_TERM_SEQ_END_SIXELS, "\033\\", nullptr);
        return t;
    }();
    return info;
}

} // namespace

IndexedImage scaledCanvas(const Frame& frame, int width, int height, int imageWidth,
                          int imageHeight) {
    IndexedImage image;
    image.width = imageWidth;
    image.height = imageHeight;
    image.palette.assign(frame.palette.begin(), frame.palette.end());
    image.pixels.assign(
        static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight), 0);
    // With no picture to place, the image stays filled with palette index 0.
    if (width <= 0 || height <= 0) {
        return image;
    }
    // The canvas column under the centre of each target column, once for the whole picture.
    std::vector<int> sourceX(static_cast<std::size_t>(std::min(width, imageWidth)));
    for (std::size_t x = 0; x < sourceX.size(); ++x) {
        // Pixel centres are compared in doubled units to stay in integers: at width 320 on a 640
        // pixel canvas, x = 0 gives 1 * 640 / 640 = 1 and x = 319 gives 639, so the result never
        // reaches CanvasWidth. The scale follows `width` even where the image is narrower, which
        // crops the picture instead of squeezing it.
        sourceX[x] = static_cast<int>((2 * static_cast<long>(x) + 1) * CanvasWidth / (2L * width));
    }
    for (int y = 0; y < std::min(height, imageHeight); ++y) {
        int sy = static_cast<int>((2 * static_cast<long>(y) + 1) * CanvasHeight / (2L * height));
        const std::uint8_t* source = &frame.pixels[static_cast<std::size_t>(sy * CanvasWidth)];
        std::uint8_t* target =
            &image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(imageWidth)];
        for (std::size_t x = 0; x < sourceX.size(); ++x) {
            // The mask keeps the index within the sixteen colours, as sixelImage looks it up in
            // the palette unchecked.
            target[x] = source[sourceX[x]] & 15;
        }
    }
    return image;
}

PixelSize sixelImageSize(int columns, int rows, CellSize cell) {
    // The total height is rounded, not each row: 25 rows of 16 pixels are 400, and 400 / 6 * 6 =
    // 396.
    return {columns * cell.width, rows * cell.height / 6 * 6};
}

std::string sixelImage(const IndexedImage& image, int columns, int rows, CellSize cell) {
    PixelSize size = sixelImageSize(columns, rows, cell);
    if (image.width != size.width || image.height != size.height) {
        throw std::invalid_argument("sixel image of the wrong size for its cells");
    }
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(image.width) *
                                   static_cast<std::size_t>(image.height) * 4);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        Rgb c = image.palette[image.pixels[i]];
        rgba[4 * i] = c.r;
        rgba[4 * i + 1] = c.g;
        rgba[4 * i + 2] = c.b;
        // Fully opaque, so that no pixel is left out as transparent.
        rgba[4 * i + 3] = 255;
    }
    // The settings must be complete before chafa_canvas_new, which takes the configuration as it
    // stands then.
    ChafaPtr<ChafaCanvasConfig> config(chafa_canvas_config_new());
    chafa_canvas_config_set_pixel_mode(config.get(), CHAFA_PIXEL_MODE_SIXELS);
    chafa_canvas_config_set_canvas_mode(config.get(), CHAFA_CANVAS_MODE_TRUECOLOR);
    chafa_canvas_config_set_geometry(config.get(), columns, rows);
    chafa_canvas_config_set_cell_geometry(config.get(), cell.width, cell.height);
    // Sixteen colours need neither dithering nor a reduced palette.
    chafa_canvas_config_set_dither_mode(config.get(), CHAFA_DITHER_MODE_NONE);
    ChafaPtr<ChafaCanvas> canvas(chafa_canvas_new(config.get()));
    chafa_canvas_draw_all_pixels(canvas.get(), CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(),
                                 image.width, image.height, image.width * 4);
    ChafaPtr<GString> printed(chafa_canvas_print(canvas.get(), sixelTermInfo()));
    return std::string(printed->str, printed->len);
}

std::string kittyImage(const IndexedImage& image, int id) {
    std::string payload = base64(encodePng(image));
    std::string out;
    std::size_t at = 0;
    do {
        // A payload of 10000 bytes goes out as 4096, 4096 and 1808, marked m=1, m=1 and m=0. The
        // chunk size is a multiple of 4, so no base64 group is split.
        std::size_t n = std::min(kittyChunk, payload.size() - at);
        bool more = at + n < payload.size();
        out += "\x1b_G";
        // Only the first chunk describes the image; the later ones carry just the m flag and data.
        if (at == 0) {
            // PNG (f=100), transmitted and shown (a=T) at the cursor, which stays (C=1); no
            // answers (q=2).
            out += "a=T,f=100,q=2,C=1,i=" + std::to_string(id) + ",p=1,";
        }
        out += more ? "m=1;" : "m=0;";
        out.append(payload, at, n);
        out += "\x1b\\";
        at += n;
    } while (at < payload.size());
    return out;
}

std::string kittyDelete(int id) {
    // The id must be the one given to kittyImage. A lowercase d=i would remove the picture but
    // could leave its data stored.
    return "\x1b_Ga=d,d=I,q=2,i=" + std::to_string(id) + "\x1b\\";
}

std::string iterm2Image(const IndexedImage& image) {
    // Kept in a variable because `size` counts the PNG's bytes before base64 makes them longer.
    std::vector<std::uint8_t> png = encodePng(image);
    return "\x1b]1337;File=inline=1;size=" + std::to_string(png.size()) +
           ";width=" + std::to_string(image.width) + "px;height=" + std::to_string(image.height) +
           "px;preserveAspectRatio=0:" + base64(png) + "\a";
}

std::string base64(std::span<const std::uint8_t> bytes) {
    // GLib allocates the text, so it is copied and then released with g_free.
    gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
    std::string out(encoded);
    g_free(encoded);
    return out;
}

} // namespace molveran
