#include "platform/terminal/TerminalCell.h"

#include "platform/Cp437.h"

namespace molveran {

CellGrid textCells(const Frame& frame) {
    CellGrid grid;
    for (std::size_t i = 0; i < frame.text.size(); ++i) {
        const TextCell& t = frame.text[i];
        grid.cells[i] = {cp437ToUnicode(t.ch), static_cast<std::uint8_t>(t.fg & 15),
                         static_cast<std::uint8_t>(t.bg & 7), t.blink};
    }
    grid.palette = frame.palette;
    grid.cursor = frame.cursor;
    return grid;
}

CellGrid canvasCells(const std::vector<TerminalCell>& picture, const Frame& frame) {
    return {CanvasRows, picture, frame.palette, frame.cursor};
}

} // namespace molveran
