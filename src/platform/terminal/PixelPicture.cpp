#include "platform/terminal/PixelPicture.h"

#include "platform/terminal/PictureEncoding.h"

namespace molveran {

namespace {

constexpr std::string_view clearScreen = "\x1b[0m\x1b[2J";
constexpr std::string_view hideCursor = "\x1b[?25l";

std::string cursorTo(int row, int column) {
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

} // namespace

PixelPicture::PixelPicture(PictureMode mode) : mode_(mode) {}

std::string PixelPicture::show(const Frame& frame, int terminalRows, int terminalColumns,
                               CellSize cell, std::optional<PixelSize> limit) {
    std::optional<PicturePlacement> place =
        placePicture(terminalRows, terminalColumns, cell, keepsLastRowFree(), limit);
    bool samePlace = shown_ && place == placement_ && cell == cell_;
    if (samePlace && frame.pixels == pixels_ && frame.palette == palette_) {
        return {};
    }
    std::string out;
    if (!samePlace) {
        // A new place (or the first picture): whatever stood before goes.
        out += remove();
        if (out.empty()) {
            out += clearScreen;
        }
    }
    out += hideCursor;
    placement_ = place;
    cell_ = cell;
    pixels_ = frame.pixels;
    palette_ = frame.palette;
    if (!place) {
        shown_ = false;
        return out;
    }
    out += cursorTo(place->row, place->column);
    switch (mode_) {
    case PictureMode::Sixel: {
        // chafa draws exactly the pixels of the cells it is given: the picture, and black to
        // the end of the last column and row.
        PixelSize size = sixelImageSize(place->columns, place->rows, cell);
        out += sixelImage(scaledCanvas(frame, place->width, place->height, size.width, size.height),
                          place->columns, place->rows, cell);
        break;
    }
    case PictureMode::Kitty:
        out += kittyImage(
            scaledCanvas(frame, place->width, place->height, place->width, place->height), kittyId);
        break;
    case PictureMode::Iterm2:
        out += iterm2Image(
            scaledCanvas(frame, place->width, place->height, place->width, place->height));
        break;
    case PictureMode::Cells:
        break;
    }
    shown_ = true;
    return out;
}

std::string PixelPicture::remove() {
    if (!shown_) {
        return {};
    }
    shown_ = false;
    placement_.reset();
    std::string out = removal(mode_);
    out += clearScreen;
    return out;
}

void PixelPicture::forget() {
    shown_ = false;
    placement_.reset();
}

std::string PixelPicture::removal(PictureMode mode) {
    // Sixels and inline images are part of the cells they cover and go with them; a kitty image
    // stands on its own and must be deleted.
    return mode == PictureMode::Kitty ? kittyDelete(kittyId) : std::string();
}

} // namespace molveran
