/*
 * Both public conversions pass their text, palette and cursor to one shared loop, so a frame and a
 * copy taken from it give the same grid.
 */
#include "platform/terminal/TerminalCell.h"

#include "platform/Cp437.h"

namespace molveran {

namespace {

CellGrid textCells(const std::array<TextCell, TextColumns * TextRows>& text, const Palette& palette,
                   const Cursor& cursor) {
    // The default grid already holds one cell for each text cell, so the loop can assign by index
    // without resizing.
    CellGrid grid;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const TextCell& t = text[i];
        // The masks keep colours within 0-15 and 0-7: a background of 12 becomes 4, while a
        // foreground of 12 stays.
        grid.cells[i] = {cp437ToUnicode(t.ch), static_cast<std::uint8_t>(t.fg & 15),
                         static_cast<std::uint8_t>(t.bg & 7), t.blink};
    }
    grid.palette = palette;
    grid.cursor = cursor;
    return grid;
}

} // namespace

TextScreenCopy textScreenOf(const Frame& frame) {
    return {frame.text, frame.palette, frame.cursor};
}

CellGrid textCells(const TextScreenCopy& screen) {
    return textCells(screen.text, screen.palette, screen.cursor);
}

CellGrid textCells(const Frame& frame) {
    return textCells(frame.text, frame.palette, frame.cursor);
}

} // namespace molveran
