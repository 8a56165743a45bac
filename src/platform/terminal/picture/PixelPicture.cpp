#include "platform/terminal/picture/PixelPicture.h"

#include "platform/terminal/VtSequences.h"

#include "platform/terminal/picture/PictureEncoding.h"
#include <algorithm>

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
    if (samePlace && place && source.palette == source_.palette) {
        if (std::optional<std::string> bytes = patch(source, *place, cell, terminalRows)) {
            source_ = source;
            return std::string(vt::hideCursor) + *bytes;
        }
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

namespace {

// The smallest rectangle that holds every pixel in which two images of one size differ; nullopt
// where none does.
std::optional<PixelRect> changedRect(const IndexedImage& before, const IndexedImage& now) {
    int top = now.height;
    int bottom = -1;
    int left = now.width;
    int right = -1;
    for (int y = 0; y < now.height; ++y) {
        const auto* a = before.pixels.data() + static_cast<std::size_t>(y) * now.width;
        const auto* b = now.pixels.data() + static_cast<std::size_t>(y) * now.width;
        if (std::equal(a, a + now.width, b)) {
            continue;
        }
        top = std::min(top, y);
        bottom = y;
        int x = 0;
        while (a[x] == b[x]) {
            ++x;
        }
        left = std::min(left, x);
        x = now.width - 1;
        while (a[x] == b[x]) {
            --x;
        }
        right = std::max(right, x);
    }
    if (bottom < 0) {
        return std::nullopt;
    }
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

// Only the part of the picture that changed, drawn over the picture shown: a sixel of the whole
// cells that hold it (at the cursor, where sixels stand), or kitty's edit of the image's frame.
// nullopt where the picture is better sent whole: most of it changed, the terminal cannot edit
// kitty frames (or shows iTerm2 images), or the part would reach the terminal's last row, where a
// sixel scrolls the screen.
std::optional<std::string> PixelPicture::patch(const IndexedImage& source,
                                               const PicturePlacement& place, CellSize cell,
                                               int terminalRows) const {
    if (mode_ == PictureMode::Iterm2 || mode_ == PictureMode::Cells ||
        (mode_ == PictureMode::Kitty && !kittyFrameEdits_)) {
        return std::nullopt;
    }
    const std::optional<PixelRect> changed = changedRect(source_, source);
    if (!changed || changed->width * changed->height * 2 > source.width * source.height) {
        return std::nullopt;
    }
    const PixelRect target =
        scaledRect(*changed, source.width, source.height, place.width, place.height);
    if (mode_ == PictureMode::Kitty) {
        return kittyFramePart(scaleSharp(source, place.width, place.height, target), kittyId,
                              target.x, target.y);
    }
    // The cells that hold the part, from the picture's top left cell; enough rows that the
    // sixel's whole bands reach the part's last row (from the top where they cannot otherwise).
    const int c0 = target.x / cell.width;
    const int c1 = ceilDiv(target.x + target.width, cell.width);
    int r0 = target.y / cell.height;
    int r1 = ceilDiv(target.y + target.height, cell.height);
    const int bottom = target.y + target.height;
    auto covered = [&] {
        return sixelImageSize(1, r1 - r0, cell).height >= bottom - r0 * cell.height;
    };
    while (!covered() && r1 < place.rows) {
        ++r1;
    }
    if (!covered()) {
        r0 = 0;
    }
    if (!covered() || place.row + r1 >= terminalRows) {
        return std::nullopt;
    }
    const PixelSize image = sixelImageSize(c1 - c0, r1 - r0, cell);
    const PixelRect part{c0 * cell.width, r0 * cell.height, image.width, image.height};
    const RgbImage scaled = scaleSharp(source, place.width, place.height, part);
    // The picture's part, and black where the cells reach past the picture.
    RgbImage cells;
    cells.width = image.width;
    cells.height = image.height;
    cells.pixels.assign(static_cast<std::size_t>(image.width) * image.height, Rgb{});
    for (int y = 0; y < scaled.height; ++y) {
        std::copy_n(scaled.pixels.begin() + static_cast<std::ptrdiff_t>(y) * scaled.width,
                    scaled.width,
                    cells.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
    }
    return vt::cursorPosition(place.row + r0, place.column + c0) +
           sixelImage(cells, c1 - c0, r1 - r0, cell);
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
