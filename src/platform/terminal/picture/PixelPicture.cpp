#include "platform/terminal/picture/PixelPicture.h"

#include "platform/terminal/VtSequences.h"
#include "platform/terminal/picture/PictureEncoding.h"

namespace molveran {

PixelPicture::PixelPicture(PictureMode mode, bool sixelDisplayMode, ColorMode colors)
    : mode_(mode), sixelDisplayMode_(sixelDisplayMode && mode == PictureMode::Sixel),
      colors_(colors) {}

namespace {

// The image's bytes at this place: `sixel(size, x, y, columns, rows)` makes the sixel image of
// the cells with the picture of `size` at (x, y), `scaled()` the picture at its size (for kitty
// and iTerm2).
template <typename Sixel, typename Scaled>
std::string encoded(PictureMode mode, const PicturePlacement& place, CellSize cell,
                    const Sixel& sixel, const Scaled& scaled) {
    switch (mode) {
    case PictureMode::Sixel: {
        // The sixel covers whole cells: the picture, and black to the end of the last column
        // and row. In display mode it begins at the top left corner of the screen, and the
        // margin before the picture is part of it.
        const int columns = place.columns + (place.displayMode ? place.column : 0);
        const int rows = place.rows + (place.displayMode ? place.row : 0);
        const int x = place.displayMode ? place.column * cell.width : 0;
        const int y = place.displayMode ? place.row * cell.height : 0;
        const std::string image = sixel(PixelSize{place.width, place.height}, x, y, columns, rows);
        if (!place.displayMode) {
            return image;
        }
        // Set for this image only: the terminal is left as it was.
        return std::string(vt::sixelDisplayModeOn) + image + std::string(vt::sixelDisplayModeOff);
    }
    case PictureMode::Kitty:
        return kittyImage(scaled(), PixelPicture::kittyId);
    case PictureMode::Iterm2:
        return iterm2Image(scaled());
    case PictureMode::Cells:
        break;
    }
    return {};
}

} // namespace

std::optional<PicturePlacement> PixelPicture::place(int terminalRows, int terminalColumns,
                                                    CellSize cell, std::optional<PixelSize> limit,
                                                    PixelSize source) const {
    const bool bands = mode_ == PictureMode::Sixel;
    if (!bands || !sixelDisplayMode_) {
        return placePicture(terminalRows, terminalColumns, cell, keepsLastRowFree(), limit, source,
                            bands);
    }
    // Display mode only where the last row makes the picture larger: the image then begins at
    // the top left corner, with the margin that centres the picture drawn as part of it, and
    // that whole image must still be one the terminal shows and hold the picture whole.
    std::optional<PicturePlacement> free =
        placePicture(terminalRows, terminalColumns, cell, true, limit, source, bands);
    std::optional<PicturePlacement> whole =
        placePicture(terminalRows, terminalColumns, cell, false, limit, source, bands);
    if (!whole || (free && free->width >= whole->width)) {
        return free;
    }
    PixelSize image =
        sixelImageSize(whole->column + whole->columns, whole->row + whole->rows, cell);
    if ((limit && (image.width > limit->width || image.height > limit->height)) ||
        image.height < whole->row * cell.height + whole->height) {
        return free;
    }
    whole->displayMode = true;
    return whole;
}

// What goes before a picture: where it stands in a new place (or is the first), whatever stood
// before goes, and the screen is cleared in the picture's black, so that the margins around it
// are one colour on every side, whatever the terminal's own background (terminals erase in the
// current background colour).
std::string PixelPicture::clearedFor(bool samePlace, Rgb black) const {
    std::string out;
    if (!samePlace) {
        if (shown_) {
            out += removal(mode_);
        }
        out += vt::graphicRendition(backgroundParameters(colors_, 0, black));
        out += vt::clearScreen;
        out += vt::resetAttributes;
    }
    out += vt::hideCursor;
    return out;
}

std::string PixelPicture::show(const Frame& frame, int terminalRows, int terminalColumns,
                               CellSize cell, std::optional<PixelSize> limit) {
    std::optional<PicturePlacement> place = this->place(terminalRows, terminalColumns, cell, limit);
    bool samePlace = shown_ && place == placement_ && cell == cell_ && source_.pixels.empty();
    if (samePlace && frame.pixels == pixels_ && frame.palette == palette_) {
        return {};
    }
    std::string out = clearedFor(samePlace, frame.palette[0]);
    placement_ = place;
    cell_ = cell;
    source_ = {};
    // The image made ready for this frame at this place, if it was: its copy of the pixels
    // becomes the picture's own.
    std::optional<std::string> ready;
    if (prepared_ && place && prepared_->placement == *place && prepared_->cell == cell &&
        prepared_->palette == frame.palette && prepared_->pixels == frame.pixels) {
        ready = std::move(prepared_->bytes);
        pixels_.swap(prepared_->pixels);
    } else {
        pixels_ = frame.pixels;
    }
    prepared_.reset();
    palette_ = frame.palette;
    if (!place) {
        shown_ = false;
        return out;
    }
    out += vt::cursorPosition(place->row, place->column);
    out += ready ? *ready : image(frame, *place, cell);
    shown_ = true;
    return out;
}

std::string PixelPicture::show(const IndexedImage& source, int terminalRows, int terminalColumns,
                               CellSize cell, std::optional<PixelSize> limit) {
    const PixelSize size{source.width, source.height};
    std::optional<PicturePlacement> place =
        this->place(terminalRows, terminalColumns, cell, limit, size);
    bool samePlace = shown_ && place == placement_ && cell == cell_ &&
                     size == PixelSize{source_.width, source_.height};
    if (samePlace && source.pixels == source_.pixels && source.palette == source_.palette) {
        return {};
    }
    std::string out = clearedFor(samePlace, source.palette.empty() ? Rgb{} : source.palette[0]);
    placement_ = place;
    cell_ = cell;
    source_ = source;
    pixels_.clear();
    prepared_.reset();
    if (!place) {
        shown_ = false;
        return out;
    }
    out += vt::cursorPosition(place->row, place->column);
    out += encoded(
        mode_, *place, cell,
        [&](PixelSize picture, int x, int y, int columns, int rows) {
            return sixelImage(
                pictureImage(source, picture, sixelImageSize(columns, rows, cell), x, y), columns,
                rows, cell);
        },
        [&] {
            return pictureImage(source, {place->width, place->height},
                                {place->width, place->height});
        });
    shown_ = true;
    return out;
}

void PixelPicture::prepare(const Frame& frame, int terminalRows, int terminalColumns, CellSize cell,
                           std::optional<PixelSize> limit) {
    std::optional<PicturePlacement> place = this->place(terminalRows, terminalColumns, cell, limit);
    if (!place) {
        prepared_.reset();
        return;
    }
    if (prepared_ && prepared_->placement == *place && prepared_->cell == cell &&
        prepared_->palette == frame.palette && prepared_->pixels == frame.pixels) {
        return;
    }
    if (!prepared_) {
        prepared_ = Prepared{};
    }
    prepared_->placement = *place;
    prepared_->cell = cell;
    prepared_->pixels = frame.pixels;
    prepared_->palette = frame.palette;
    prepared_->bytes = image(frame, *place, cell);
}

std::string PixelPicture::image(const Frame& frame, const PicturePlacement& place, CellSize cell) {
    const PixelSize size{place.width, place.height};
    return encoded(
        mode_, place, cell,
        [&](PixelSize picture, int x, int y, int columns, int rows) {
            return canvasSixel(frame, picture, x, y, columns, rows, cell, sixels_);
        },
        [&] { return canvasImage(frame, size, size); });
}

std::string PixelPicture::remove() {
    if (!shown_) {
        return {};
    }
    shown_ = false;
    placement_.reset();
    std::string out = removal(mode_);
    out += vt::resetAttributes;
    out += vt::clearScreen;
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
