/*
 * Turns a frame into a picture of palette indices, into UTF-8 text, or into the rectangles where
 * it blinks. Each of these branches on the frame's mode, as the text screen is drawn from
 * character cells while the canvas already holds pixels. Rows and columns count from 1, pixels and
 * array indexes from 0, hence the subtractions throughout. Colours are cut to their low four bits
 * before they are stored as palette indexes.
 */
#include "platform/image/FrameRenderer.h"

#include "platform/Cp437.h"
#include "platform/image/Font8x16.h"

namespace molveran {

namespace {

// The cursor's scan lines within its 8 x 16 cell: the bottom two for the underline, the lower
// half for the block that line input shows in insert mode.
constexpr int underlineTop = 14;
constexpr int halfBlockTop = 8;

} // namespace

IndexedImage renderTextScreen(const std::array<TextCell, TextColumns * TextRows>& text,
                              const Palette& palette, const Cursor& cursor) {
    IndexedImage image;
    image.width = TextColumns * CellWidth;
    image.height = TextRows * CellHeight;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    image.palette.assign(palette.begin(), palette.end());
    // Checks no bounds: callers must stay inside the image.
    auto put = [&](int x, int y, std::uint8_t colour) {
        image.pixels[y * image.width + x] = colour;
    };

    for (int row = 1; row <= TextRows; ++row) {
        for (int column = 1; column <= TextColumns; ++column) {
            // Cells lie row by row: row 2, column 3 is index 82, drawn from pixel (16, 16).
            const TextCell& cell = text[(row - 1) * TextColumns + (column - 1)];
            const Glyph8x16& g = glyph(cell.ch);
            int x0 = (column - 1) * CellWidth;
            int y0 = (row - 1) * CellHeight;
            for (int dy = 0; dy < CellHeight; ++dy) {
                for (int dx = 0; dx < CellWidth; ++dx) {
                    // Bit 7 is the leftmost pixel, so a row of 0x81 lights dx 0 and dx 7.
                    bool on = (g[dy] >> (7 - dx)) & 1;
                    put(x0 + dx, y0 + dy, on ? (cell.fg & 15) : (cell.bg & 15));
                }
            }
        }
    }

    const Cursor& c = cursor;
    // A position off the screen would index outside both the cells and the image, so such a cursor
    // is not drawn.
    if (c.visible && c.row >= 1 && c.row <= TextRows && c.column >= 1 && c.column <= TextColumns) {
        int x0 = (c.column - 1) * CellWidth;
        int y0 = (c.row - 1) * CellHeight;
        int top = c.shape == CursorShape::HalfBlock ? halfBlockTop : underlineTop;
        // The cursor is painted last, over the glyph, in the foreground colour of its cell.
        std::uint8_t colour = text[(c.row - 1) * TextColumns + (c.column - 1)].fg & 15;
        for (int dy = top; dy < CellHeight; ++dy) {
            for (int dx = 0; dx < CellWidth; ++dx) {
                put(x0 + dx, y0 + dy, colour);
            }
        }
    }
    return image;
}

namespace {

IndexedImage renderCanvas(const Frame& frame) {
    IndexedImage image;
    image.width = CanvasWidth;
    image.height = CanvasHeight;
    image.pixels.assign(frame.pixels.begin(), frame.pixels.end());
    for (auto& p : image.pixels) {
        p &= 15;
    }
    image.palette.assign(frame.palette.begin(), frame.palette.end());
    return image;
}

// Only trailing blanks go, so columns stay aligned, and an empty row still gives its newline.
void appendLine(std::string& out, std::u32string_view line) {
    while (!line.empty() && line.back() == U' ') {
        line.remove_suffix(1);
    }
    for (char32_t cp : line) {
        out += utf8(cp);
    }
    out += '\n';
}

} // namespace

IndexedImage renderFrame(const Frame& frame) {
    return frame.mode == DisplayMode::Graphics
               ? renderCanvas(frame)
               : renderTextScreen(frame.text, frame.palette, frame.cursor);
}

std::string frameText(const Frame& frame) {
    std::string out;
    std::u32string line;
    if (frame.mode == DisplayMode::Text) {
        for (int row = 1; row <= TextRows; ++row) {
            line.clear();
            for (int column = 1; column <= TextColumns; ++column) {
                line += cp437ToUnicode(frame.cell(row, column).ch);
            }
            appendLine(out, line);
        }
    } else {
        for (int row = 1; row <= CanvasRows; ++row) {
            line.clear();
            for (int column = 1; column <= CanvasColumns; ++column) {
                const GlyphCell& g = frame.glyph(row, column);
                line += g.hasChar() ? cp437ToUnicode(static_cast<std::uint8_t>(g.ch)) : U' ';
            }
            appendLine(out, line);
        }
    }
    return out;
}

std::vector<PixelRect> blinkingCells(const Frame& frame) {
    std::vector<PixelRect> cells;
    if (frame.mode != DisplayMode::Text) {
        return cells;
    }
    const Cursor& c = frame.cursor;
    // The same test as in renderTextScreen, so a cursor that is not drawn adds no rectangle. Its
    // cell may overlap a blinking run found below.
    if (c.visible && c.row >= 1 && c.row <= TextRows && c.column >= 1 && c.column <= TextColumns) {
        cells.push_back(
            {(c.column - 1) * CellWidth, (c.row - 1) * CellHeight, CellWidth, CellHeight});
    }
    for (int row = 1; row <= TextRows; ++row) {
        for (int column = 1; column <= TextColumns;) {
            int end = column;
            while (end <= TextColumns && frame.cell(row, end).blink) {
                ++end;
            }
            if (end > column) {
                cells.push_back({(column - 1) * CellWidth, (row - 1) * CellHeight,
                                 (end - column) * CellWidth, CellHeight});
            }
            // Cell `end` is known not to blink or lies past the row, so the search resumes after
            // it. With columns 5 to 7 blinking, end stops at 8, the rectangle gets x 32 and width
            // 24, and the search goes on at 9.
            column = end + 1;
        }
    }
    return cells;
}

} // namespace molveran
