#pragma once

#include "platform/terminal/TerminalCapabilities.h"

#include <optional>

namespace molveran {

// Where the canvas stands in a terminal that shows pixels, and how large.
struct PicturePlacement {
    int row = 0;    // the top left cell, 0-based
    int column = 0; //
    int rows = 0;   // the cells the picture covers
    int columns = 0;
    int width = 0; // the picture in pixels, 4:3
    int height = 0;
    // A sixel sent in sixel display mode (DECSDM): drawn from the top left corner of the screen
    // whatever the cursor, and allowed to reach the last row, which it never scrolls.
    bool displayMode = false;

    bool operator==(const PicturePlacement&) const = default;
};

// The canvas at 4:3, as large as the terminal holds: the largest whole multiple of 640 x 480
// (every pixel repeated alike, so the picture stays crisp), or, in a terminal smaller than
// that, the largest 4:3 size that fits, scaled down. Centred in the terminal, as the text screen
// stands. `keepLastRowFree`: the picture must not reach the last row, where a sixel or inline
// image scrolls the whole screen up by a line. `limit`: the largest picture the terminal shows.
// nullopt when not even a few pixels fit.
std::optional<PicturePlacement> placePicture(int terminalRows, int terminalColumns, CellSize cell,
                                             bool keepLastRowFree,
                                             std::optional<PixelSize> limit = std::nullopt);

// The smallest picture of the canvas shown: half its size each way, where its 8 x 16 text is
// 4 x 8 pixels and still reads. A terminal too small for it shows the too-small notice (or the
// cell picture, where that fits) rather than a picture whose values and question cannot be read,
// or a speck.
constexpr PixelSize smallestPicture{320, 240};

// Whether the picture placed is one to show: at least smallestPicture.
bool readable(const std::optional<PicturePlacement>& placement);

// The terminal size (rows, columns) in which a picture of this size is shown.
struct CellCount {
    int rows = 0;
    int columns = 0;
};
CellCount cellsFor(PixelSize picture, CellSize cell, bool keepLastRowFree);
// ... the canvas at its own size.
CellCount cellsForFullSize(CellSize cell, bool keepLastRowFree);

} // namespace molveran
