#include "TerminalPicture.h"

#include "platform/terminal/QuietTerminal.h"
#include "platform/terminal/picture/PictureEncoding.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

extern char** environ;

namespace molveran {

namespace {

// A copy of the image on a background of its first colour, grown to width x height.
IndexedImage padded(const IndexedImage& image, int width, int height) {
    IndexedImage out;
    out.width = width;
    out.height = height;
    out.palette = image.palette;
    out.pixels.assign(static_cast<std::size_t>(width * height), 0);
    for (int y = 0; y < std::min(height, image.height); ++y) {
        for (int x = 0; x < std::min(width, image.width); ++x) {
            out.pixels[static_cast<std::size_t>(y * width + x)] = image.index(x, y);
        }
    }
    return out;
}

} // namespace

TerminalPictures::TerminalPictures() {
    if (!isatty(STDOUT_FILENO)) {
        return;
    }
    tty_ =
        std::make_unique<QuietTerminal>(TerminalCapabilities(TerminalEnvironment::from(environ)));
    if (!tty_->usable()) {
        tty_.reset();
        return;
    }
    tty_->ask();
    const std::optional<WindowSize> window = tty_->windowSize();
    const std::optional<CellSize> cell = tty_->cellSize();
    const PictureMode mode = tty_->capabilities().pictureMode(cell);
    if (!window || mode == PictureMode::Cells || !cell) {
        return;
    }
    room_ = PictureRoom{mode, *cell, window->cells.columns};
}

TerminalPictures::~TerminalPictures() = default;

void TerminalPictures::show(const IndexedImage& image) const {
    if (room_) {
        showInTerminal(*room_, image);
    }
}

void showInTerminal(const PictureRoom& room, const IndexedImage& image) {
    const CellSize cell = room.cell;
    const int columns = (image.width + cell.width - 1) / cell.width;
    const int rows = (image.height + cell.height - 1) / cell.height;

    std::fflush(stdout);
    std::string bytes;
    switch (room.mode) {
    case PictureMode::Sixel: {
        const PixelSize size = sixelImageSize(columns, rows, cell);
        bytes = sixelImage(padded(image, size.width, size.height), columns, rows, cell) + "\n";
        break;
    }
    case PictureMode::Kitty:
        // An id of its own, so that no earlier plot in the scrollback is replaced. The image
        // leaves the cursor where it was: the rows it covers are passed over.
        bytes = kittyImage(image, static_cast<int>(getpid() & 0x7FFFFFFF)) +
                std::string(static_cast<std::size_t>(rows), '\n');
        break;
    case PictureMode::Iterm2:
        bytes = iterm2Image(image) + "\n";
        break;
    case PictureMode::Cells:
        return;
    }
    writeAll(STDOUT_FILENO, bytes);
}

} // namespace molveran
