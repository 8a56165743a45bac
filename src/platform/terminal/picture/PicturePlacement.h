#pragma once

#include "platform/Frame.h"
#include "platform/image/ImageScaling.h"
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

// The text screen's picture: 80 x 25 cells of 8 x 16 pixels.
constexpr PixelSize textScreenPicture{TextColumns * CellWidth, TextRows* CellHeight};

// The height of a band of sixels.
constexpr int sixelBand = 6;

// The picture of `source` pixels (the canvas by default, or textScreenPicture) at its shape, as
// large as the terminal holds: the largest whole multiple (every pixel repeated alike, so the
// picture stays crisp), or, in a terminal smaller than that, the largest size of that shape that
// fits, scaled down. Centred in the terminal, as the text screen stands. `keepLastRowFree`: the
// picture must not reach the last row, where a sixel or inline image scrolls the whole screen up
// by a line. `limit`: the largest picture the terminal shows. `sixelBands`: the picture is a
// sixel, whose image covers its cells down to a whole band of 6 pixels. nullopt when not even a
// few pixels fit.
std::optional<PicturePlacement> placePicture(int terminalRows, int terminalColumns, CellSize cell,
                                             bool keepLastRowFree,
                                             std::optional<PixelSize> limit = std::nullopt,
                                             PixelSize source = {CanvasWidth, CanvasHeight},
                                             bool sixelBands = false);

// The smallest picture of the canvas shown: half its size each way, where its 8 x 16 text is
// 4 x 8 pixels and still reads. A terminal too small for it shows the too-small notice (or the
// cell picture, where that fits) rather than a picture whose values and question cannot be read,
// or a speck. The same holds for the text screen's picture: half of 640 x 400.
constexpr PixelSize smallestPicture{CanvasWidth / 2, CanvasHeight / 2};

// Whether the picture placed is one to show: at least half the size of its source each way.
bool readable(const std::optional<PicturePlacement>& placement,
              PixelSize source = {CanvasWidth, CanvasHeight});

// The terminal size (rows, columns) in which a picture of this size is shown.
struct CellCount {
    int rows = 0;
    int columns = 0;
};
CellCount cellsFor(PixelSize picture, CellSize cell, bool keepLastRowFree);
// ... the canvas at its own size.
CellCount cellsForFullSize(CellSize cell, bool keepLastRowFree);

} // namespace molveran
