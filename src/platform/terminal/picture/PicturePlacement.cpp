#include "platform/terminal/picture/PicturePlacement.h"

#include "platform/Frame.h"
#include "platform/image/ImageScaling.h"

#include <algorithm>

namespace molveran {

namespace {

int ceilDiv(int a, int b) {
    return (a + b - 1) / b;
}

} // namespace

std::optional<PicturePlacement> placePicture(int terminalRows, int terminalColumns, CellSize cell,
                                             bool keepLastRowFree, std::optional<PixelSize> limit,
                                             PixelSize source, bool sixelBands) {
    if (cell.width <= 0 || cell.height <= 0) {
        return std::nullopt;
    }
    const int usableRows = terminalRows - (keepLastRowFree ? 1 : 0);
    if (usableRows <= 0 || terminalColumns <= 0) {
        return std::nullopt;
    }
    int availableWidth = terminalColumns * cell.width;
    int availableHeight = usableRows * cell.height;
    if (sixelBands) {
        // A sixel image covers its cells down to a whole band: the picture must lie within.
        availableHeight = availableHeight / sixelBand * sixelBand;
    }
    if (limit) {
        availableWidth = std::min(availableWidth, limit->width);
        availableHeight = std::min(availableHeight, limit->height);
    }
    PicturePlacement p;
    // The canvas below 1:1 in units of 8 x 6 pixels: 4:3 exactly, and a height that sixel bands
    // (6 pixels) fill. The text screen in units of 8 x 5: 16:10 exactly.
    const bool canvas = source == PixelSize{CanvasWidth, CanvasHeight};
    PixelSize size = fitPicture({availableWidth, availableHeight}, source, canvas ? 2 : 1);
    if (size.width <= 0) {
        return std::nullopt;
    }
    p.width = size.width;
    p.height = size.height;
    p.columns = ceilDiv(p.width, cell.width);
    // Where sixel bands cut the last cell's rows, the picture takes the rows that hold it whole.
    p.rows = ceilDiv(sixelBands ? ceilDiv(p.height, sixelBand) * sixelBand : p.height, cell.height);
    p.row = (usableRows - p.rows) / 2;
    p.column = (terminalColumns - p.columns) / 2;
    return p;
}

bool readable(const std::optional<PicturePlacement>& placement, PixelSize source) {
    return placement && placement->width * 2 >= source.width &&
           placement->height * 2 >= source.height;
}

CellCount cellsFor(PixelSize picture, CellSize cell, bool keepLastRowFree) {
    if (cell.width <= 0 || cell.height <= 0) {
        return {};
    }
    return {ceilDiv(picture.height, cell.height) + (keepLastRowFree ? 1 : 0),
            ceilDiv(picture.width, cell.width)};
}

CellCount cellsForFullSize(CellSize cell, bool keepLastRowFree) {
    return cellsFor({CanvasWidth, CanvasHeight}, cell, keepLastRowFree);
}

} // namespace molveran
