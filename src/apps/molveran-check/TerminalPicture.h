#pragma once

#include "platform/image/IndexedImage.h"
#include "platform/terminal/TerminalCapabilities.h"

#include <memory>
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

class QuietTerminal;

// Finds out as molveran does whether the terminal on standard output shows images: the same
// queries on /dev/tty (QuietTerminal), answered within 300 ms, with what the environment says.
// No room when it shows only cells or standard output is not a terminal. While it lives, the
// terminal neither echoes nor edits what comes in, and every signal that ends the program gives
// its settings back first; at its end it takes the answers that come late (up to 1.5 s after
// the queries, only when the last has not come), and leaves what the user typed for the shell.
class TerminalPictures {
public:
    TerminalPictures();
    ~TerminalPictures();
    TerminalPictures(const TerminalPictures&) = delete;
    TerminalPictures& operator=(const TerminalPictures&) = delete;

    const std::optional<PictureRoom>& room() const { return room_; }
    // Shows the image where there is room (see showInTerminal).
    void show(const IndexedImage& image) const;

private:
    std::unique_ptr<QuietTerminal> tty_;
    std::optional<PictureRoom> room_;
};

// Shows the image below what was printed, as one sixel, kitty or iTerm2 image, and puts the
// cursor under it.
void showInTerminal(const PictureRoom& room, const IndexedImage& image);

} // namespace molveran
