#pragma once

#include "platform/image/IndexedImage.h"
#include "platform/terminal/TerminalCapabilities.h"

#include <optional>

namespace molveran {

// Where the terminal on standard output shows images: how, the size of its cells and how many
// columns it has.
struct PictureRoom {
    PictureMode mode = PictureMode::Cells;
    CellSize cell;
    int columns = 0;

    // The widest picture that fits beside nothing, one column spare.
    int widthInPixels() const { return (columns - 1) * cell.width; }
};

// Finds out as molveran does whether the terminal on standard output shows images: one batch
// of queries on /dev/tty, answered within 300 ms, with what the environment says. Nothing when
// it shows only cells or standard output is not a terminal.
std::optional<PictureRoom> terminalPictureRoom();

// Shows the image below what was printed, as one sixel, kitty or iTerm2 image, and puts the
// cursor under it.
void showInTerminal(const PictureRoom& room, const IndexedImage& image);

} // namespace molveran
