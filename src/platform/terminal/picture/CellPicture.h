#pragma once

#include "platform/Frame.h"
#include "platform/terminal/RowFit.h"
#include "platform/terminal/TerminalCell.h"
#include "platform/terminal/picture/CellDrawing.h"
#include "platform/terminal/picture/LineSymbols.h"

#include <vector>

namespace molveran {

// The canvas on terminal cells, one per text cell of the canvas, drawn from its display list
// (CellDrawing) in the symbols of a set: printed characters as themselves in their colour on
// black, lines in their colour, and each cell's background the commonest colour of its pixels
// that is not its lines' (which covers the fills).
//
// In a terminal with fewer rows than the canvas's 30, rows that carry no text and only continue
// what is above and below (blank, lines running through, the inside of a zig-zag) are left out,
// lowest first, a zig-zag kept two rows high at least and drawn alternating on the rows it keeps.
class CellPicture {
public:
    explicit CellPicture(SymbolSet symbols = SymbolSet::Unicode);

    // Whether backgrounds may be bright colours (8 to 15); with 16 ANSI colours they may not.
    void setBrightBackgrounds(bool allowed);
    void setSymbolSet(SymbolSet symbols);
    SymbolSet symbolSet() const { return set_; }

    // The picture of the frame's canvas, 80 x 30, row by row.
    const std::vector<TerminalCell>& update(const Frame& frame);

    // The picture of the frame's canvas in at most `rows` rows, or in as few as it can be where
    // that is more, with the frame's palette and cursor; its rows are the ones to show.
    CellGrid grid(const Frame& frame, int rows);
    // The fewest rows the picture of the frame last updated can be shown in.
    int fewestRows() const;
    // Whether each row may be left out.
    const std::vector<bool>& mayLeaveOut() const { return mayLeaveOut_; }

private:
    void makeCells(const Frame& frame);
    void findRowsToLeaveOut();

    SymbolSet set_;
    bool brightBackgrounds_ = true;
    bool valid_ = false;
    // What the cells were made of.
    DisplayList drawing_;
    CanvasPixels pixels_;
    Palette palette_{};
    CellDrawing shapes_;
    std::vector<TerminalCell> cells_;
    std::vector<bool> mayLeaveOut_;
    RowFit fit_; // the rows left out last
};

} // namespace molveran
