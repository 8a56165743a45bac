/*
 * Works out where a picture stands in a terminal's grid of cells and, the other way round, how
 * many cells a picture needs. Both directions round pixels up to whole cells and count one row
 * extra when the last one must stay free. Nothing is kept between calls.
 */
#include "platform/terminal/PicturePlacement.h"

#include "platform/Frame.h"
#include "platform/image/ImageScaling.h"

#include <algorithm>

namespace molveran {

namespace {

// Rounds up for a >= 0 and b > 0; callers turn away cell sizes of zero or less first, so the
// division is defined.
int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

std::optional<PicturePlacement> placePicture(int terminalRows, int terminalColumns, CellSize cell,
                                             bool keepLastRowFree, std::optional<PixelSize> limit) {
    if (cell.width <= 0 || cell.height <= 0) {
        return std::nullopt;
    }
    const int usableRows = terminalRows - (keepLastRowFree ? 1 : 0);
    if (usableRows <= 0 || terminalColumns <= 0) {
        return std::nullopt;
    }
    int availableWidth = terminalColumns * cell.width;
    int availableHeight = usableRows * cell.height;
    if (limit) {
        availableWidth = std::min(availableWidth, limit->width);
        availableHeight = std::min(availableHeight, limit->height);
    }
    PicturePlacement p;
    // Below 1:1 in units of 8 x 6 pixels: 4:3 exactly, and a height that sixel bands (6 pixels)
    // fill.
    PixelSize size = fitCanvas({availableWidth, availableHeight}, 2);
    if (size.width <= 0) {
        return std::nullopt;
    }
    p.width = size.width;
    p.height = size.height;
    p.columns = ceilDiv(p.width, cell.width);
    p.rows = ceilDiv(p.height, cell.height);
    // An odd spare row goes below the picture: 24 usable rows and 15 covered leave 9, so 4 above
    // and 5 below.
    p.row = (usableRows - p.rows) / 2;
    p.column = (terminalColumns - p.columns) / 2;
    return p;
}

bool readable(const std::optional<PicturePlacement>& placement) {
    return placement && placement->width >= smallestPicture.width &&
           placement->height >= smallestPicture.height;
}

CellCount cellsFor(PixelSize picture, CellSize cell, bool keepLastRowFree) {
    if (cell.width <= 0 || cell.height <= 0) {
        return {};
    }
    // The free row is added after rounding: 480 pixels in cells 16 high take 30 rows, 31 with it.
    return {ceilDiv(picture.height, cell.height) + (keepLastRowFree ? 1 : 0),
            ceilDiv(picture.width, cell.width)};
}

CellCount cellsForFullSize(CellSize cell, bool keepLastRowFree) {
    return cellsFor({CanvasWidth, CanvasHeight}, cell, keepLastRowFree);
}

} // namespace molveran
