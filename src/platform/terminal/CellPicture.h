#pragma once

#include "platform/Frame.h"
#include "platform/terminal/ArrowHeads.h"
#include "platform/terminal/CellSymbols.h"
#include "platform/terminal/RingShapes.h"
#include "platform/terminal/TerminalCell.h"
#include "platform/terminal/ZigZags.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace molveran {

// The canvas on 80 x 30 terminal cells, one per text cell of the canvas. A cell whose last
// content is a printed character shows that character in its colour on black. Every other cell
// shows the symbol and the two palette colours that best match its 8 x 16 pixels.
//
// Best here means best to the eye for line drawings: a cell's pixels and a symbol's shape are
// compared by how far each pixel of one lies from the nearest pixel of the other, so that a
// one-pixel line a few pixels away from where a symbol draws its line still finds that symbol (a
// line, not a blank, and the same symbol all along the line). The colours are the palette's
// own, never mixtures.
//
// Cells are only worked out again when their pixels change.
class CellPicture {
public:
    explicit CellPicture(SymbolSet symbols = SymbolSet::Common);

    // Whether backgrounds may be bright colours (8 to 15); with 16 ANSI colours they may not,
    // and a cell then takes a symbol that shows the bright colour as its foreground.
    void setBrightBackgrounds(bool allowed);
    void setSymbolSet(SymbolSet symbols);

    // The picture of the frame's canvas, row by row (80 x 30).
    const std::vector<TerminalCell>& update(const Frame& frame);

    // The symbol and colours for one cell of 8 x 16 colour indices (row by row) in this
    // palette; exposed for tests.
    TerminalCell matchCell(const std::array<std::uint8_t, CellWidth * CellHeight>& pixels,
                           const Palette& palette) const;

private:
    // A cell's pixels and the ring of pixels around it (from the neighbouring cells).
    struct Surroundings {
        std::array<std::uint8_t, (CellWidth + 2) * (CellHeight + 2)> pixels{};

        std::uint8_t& at(int x, int y) { return pixels[index(x, y)]; }
        std::uint8_t at(int x, int y) const { return pixels[index(x, y)]; }
        // Which edges of the cell the colour reaches (one bit each for up, down, left, right).
        std::uint8_t links(std::uint8_t colour) const;
        // Which edges the colour crosses into the neighbouring cell: a pixel of it on the edge
        // next to one beyond.
        std::uint8_t continues(std::uint8_t colour) const;

    private:
        static std::size_t index(int x, int y) {
            return static_cast<std::size_t>((y + 1) * (CellWidth + 2) + (x + 1));
        }
    };

    TerminalCell match(const Surroundings& around, const Palette& palette) const;
    // Finds the arrowheads, circles and zig-zags of the canvas, and the canvas without the
    // circles and zig-zags, which the cells are matched to.
    void findFeatures(const Frame& frame);
    // Draws them over what the rest of the drawing gave the cells.
    void drawFeatures(const Frame& frame);
    // Draws the circle in the cells it takes, over what the rest of the drawing gave them.
    void drawRing(const Ring& ring, const Frame& frame);
    // Draws the zig-zag down its column, over what the rest of the drawing gave the cells.
    void drawZigZag(const ZigZag& z, const Frame& frame);

    SymbolSet set_;
    bool brightBackgrounds_ = true;

    std::vector<TerminalCell> cells_;
    std::vector<TerminalCell> matched_; // what the pixels alone give, printed characters aside
    CanvasPixels pixels_;               // the pixels the cells were worked out for
    CanvasPixels raw_;                  // the canvas as it was last given
    CanvasPixels drawn_;                // ... without its circles, which are drawn apart
    std::vector<ArrowHead> heads_;      // the arrowheads among them
    std::vector<Ring> rings_;           // its circles
    std::vector<ZigZag> zigZags_;       // its zig-zag lines
    Palette palette_{};
    bool valid_ = false;

    // What match gave for the surroundings met so far in this palette and these settings: a
    // drawing of lines has the same few cells over and over (a wire, a corner, a blank).
    struct SurroundingsHash {
        std::size_t operator()(const Surroundings& s) const;
    };
    struct SurroundingsEqual {
        bool operator()(const Surroundings& a, const Surroundings& b) const {
            return a.pixels == b.pixels;
        }
    };
    std::unordered_map<Surroundings, TerminalCell, SurroundingsHash, SurroundingsEqual> known_;
};

} // namespace molveran
