/*
 * Turns a frame's drawing into an 80 x 30 grid of terminal cells and squeezes that grid into fewer
 * rows on request. update() derives shapes from the display list, marks the rows that could go,
 * then picks each cell's character and colours from the shapes and the pixels. grid() calls
 * update() first, chooses the rows to drop, copies the rest and redraws the zig-zags for the rows
 * they keep. The results stay in members between calls, so an unchanged frame costs only
 * comparisons.
 */
#include "platform/terminal/picture/CellPicture.h"

#include "platform/Cp437.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace molveran {

namespace {

constexpr std::uint8_t below = arm::South;
constexpr std::uint8_t above = arm::North;

// Whether the cell takes up a line that runs on from the next row (which ends there, at a mark,
// or goes on).
bool meets(const CellShape& c, std::uint8_t side) {
    return ((c.arms | c.heavy) & side) != 0 || c.zigZag || c.mark != CellMark::None;
}

} // namespace

CellPicture::CellPicture(SymbolSet symbols) : set_(symbols) {}

void CellPicture::setBrightBackgrounds(bool allowed) {
    if (allowed != brightBackgrounds_) {
        brightBackgrounds_ = allowed;
        // update() compares only the frame with its copies, so without this an unchanged frame
        // would keep cells made under the old setting.
        valid_ = false;
    }
}

void CellPicture::setSymbolSet(SymbolSet symbols) {
    if (symbols != set_) {
        set_ = symbols;
        valid_ = false;
    }
}

const std::vector<TerminalCell>& CellPicture::update(const Frame& frame) {
    if (valid_ && frame.drawing == drawing_ && frame.palette == palette_ &&
        frame.pixels == pixels_) {
        return cells_;
    }
    // Shapes and removable rows depend on the display list alone; where only pixels or palette
    // changed, they are kept and just the cells are made again.
    if (!valid_ || frame.drawing != drawing_ || cells_.empty()) {
        shapes_ = drawInCells(frame.drawing);
        findRowsToLeaveOut();
    }
    makeCells(frame);
    drawing_ = frame.drawing;
    pixels_ = frame.pixels;
    palette_ = frame.palette;
    valid_ = true;
    return cells_;
}

void CellPicture::makeCells(const Frame& frame) {
    cells_.assign(static_cast<std::size_t>(CanvasColumns * CanvasRows), TerminalCell{});
    const std::uint8_t* pixels = frame.pixels.data();
    for (int row = 0; row < CanvasRows; ++row) {
        for (int column = 0; column < CanvasColumns; ++column) {
            const CellShape& s = shapes_.at(row, column);
            TerminalCell& out = cells_[static_cast<std::size_t>(row * CanvasColumns + column)];
            if (s.hasText()) {
                out = {cp437ToUnicode(static_cast<std::uint8_t>(s.text)),
                       static_cast<std::uint8_t>(s.colour & 15), 0};
                continue;
            }
            // The background: the commonest colour of the cell's pixels other than its lines'.
            std::array<int, 16> counts{};
            for (int y = 0; y < CellHeight; ++y) {
                const std::uint8_t* line =
                    pixels + static_cast<std::ptrdiff_t>((row * CellHeight + y) * CanvasWidth +
                                                         column * CellWidth);
                // Reads the cell's eight pixels at once, which relies on CellWidth being 8; memcpy
                // needs no alignment. Multiplying by the constant repeats the first byte eight
                // times (7 gives 0x0707070707070707), so equality means one colour, whatever the
                // byte order.
                std::uint64_t eight = 0;
                std::memcpy(&eight, line, sizeof eight);
                if (eight == line[0] * 0x0101010101010101ull) {
                    counts[line[0] & 15] += CellWidth; // a row of one colour, the common case
                    continue;
                }
                for (int x = 0; x < CellWidth; ++x) {
                    ++counts[line[x] & 15];
                }
            }
            const bool lines = s.drawn();
            // A drawn cell starts from its line colour, which therefore remains the background
            // only where no pixel has another colour.
            int background = lines ? s.colour & 15 : 0;
            int most = 0;
            for (int c = 0; c < 16; ++c) {
                // The strict comparison gives a tie to the lower index: 64 pixels each of colours
                // 1 and 4 give 1.
                if ((!lines || c != (s.colour & 15)) &&
                    counts[static_cast<std::size_t>(c)] > most) {
                    most = counts[static_cast<std::size_t>(c)];
                    background = c;
                }
            }
            const char32_t ch = lines ? lineSymbol(s, set_) : U' ';
            auto bg = static_cast<std::uint8_t>(background);
            if (!brightBackgrounds_ && bg >= 8) {
                if (ch == U' ' && set_ != SymbolSet::Ascii) {
                    // The bright colour as a full block on black instead.
                    out = {U'█', bg, 0};
                    continue;
                }
                // Drops to the dark counterpart, 12 to 4 for example, because the foreground is
                // already taken by the line, or the set is ASCII.
                bg &= 7;
            }
            out = {ch, ch == U' ' ? bg : static_cast<std::uint8_t>(s.colour & 15), bg};
        }
    }
}

void CellPicture::findRowsToLeaveOut() {
    // Row 0 stays false for good, and the loop skips both edge rows because its test reads the
    // rows above and below.
    mayLeaveOut_.assign(CanvasRows, false);
    for (int row = 1; row < CanvasRows - 1; ++row) {
        bool leave = true;
        for (int column = 0; column < CanvasColumns && leave; ++column) {
            const CellShape& s = shapes_.at(row, column);
            if (s.hasText()) {
                leave = false;
            } else if (s.drawn() && !s.zigZag) {
                // Only a line running through, which the rows above and below go on with.
                const std::uint8_t all = s.arms | s.heavy;
                // Exactly north and south: any sideways arm would vanish with the row. Several
                // such rows in succession can go together, since a neighbour that goes too has
                // passed the same test.
                leave = all == (above | below) && s.mark == CellMark::None && !s.rising &&
                        !s.falling && meets(shapes_.at(row - 1, column), below) &&
                        meets(shapes_.at(row + 1, column), above);
            }
        }
        mayLeaveOut_[static_cast<std::size_t>(row)] = leave;
    }
    // The last row too, where it is empty.
    const int last = CanvasRows - 1;
    mayLeaveOut_[last] =
        std::none_of(shapes_.cells.begin() + last * CanvasColumns, shapes_.cells.end(),
                     [](const CellShape& s) { return s.hasText() || s.drawn(); });
    // A zig-zag keeps two rows at least: of its rows that could go, the lowest go first.
    for (const ZigZagRun& z : shapes_.zigZags) {
        // For rows 5 to 9, all removable, this is 3: rows 9, 8 and 7 may go, 5 and 6 stay. Flags
        // are only ever cleared here, so a later run sharing rows cannot undo the limit of an
        // earlier one.
        int may = std::max(z.lastRow - z.firstRow + 1 - 2, 0);
        for (int row = z.lastRow; row >= z.firstRow; --row) {
            auto r = static_cast<std::size_t>(row);
            if (mayLeaveOut_[r]) {
                mayLeaveOut_[r] = may > 0;
                may -= may > 0 ? 1 : 0;
            }
        }
    }
}

int CellPicture::fewestRows() const {
    return CanvasRows -
           static_cast<int>(std::count(mayLeaveOut_.begin(), mayLeaveOut_.end(), true));
}

CellGrid CellPicture::grid(const Frame& frame, int rows) {
    update(frame);
    std::optional<int> cursorRow;
    if (frame.cursor.visible) {
        // The frame counts cursor rows from 1, the code here from 0. Without a visible cursor the
        // optional stays empty and compares unequal to every row below.
        cursorRow = frame.cursor.row - 1;
    }
    // Rows of zig-zags go last: a zig-zag reads best at its own height.
    std::vector<bool> plain = mayLeaveOut_;
    for (const ZigZagRun& z : shapes_.zigZags) {
        for (int r = z.firstRow; r <= z.lastRow; ++r) {
            plain[static_cast<std::size_t>(r)] = false;
        }
    }
    std::optional<RowFit> fit = fitRows(plain, cursorRow, rows, fit_);
    if (!fit) {
        // Every plain row, then zig-zag rows from the lowest up as needed (or all there are:
        // the renderer then shows the notice of the size needed).
        fit = RowFit{};
        // With 24 rows to fill this is 6; if four plain rows go, two zig-zag rows must follow.
        int needed = CanvasRows - rows;
        for (int r = CanvasRows - 1; r > 0; --r) {
            if (plain[static_cast<std::size_t>(r)] && r != cursorRow) {
                fit->leftOut.push_back(r);
                --needed;
            }
        }
        for (int r = CanvasRows - 1; r > 0 && needed > 0; --r) {
            if (mayLeaveOut_[static_cast<std::size_t>(r)] && !plain[static_cast<std::size_t>(r)] &&
                r != cursorRow) {
                fit->leftOut.push_back(r);
                --needed;
            }
        }
        // The two loops each ran from the bottom up, so the list can read 28, 12, 20, 19 before
        // sorting.
        std::sort(fit->leftOut.begin(), fit->leftOut.end());
    }
    // Kept for the next call, which hands it to fitRows, and used below to map canvas rows to
    // shown ones.
    fit_ = *fit;
    CellGrid grid;
    grid.rows = CanvasRows - static_cast<int>(fit_.leftOut.size());
    grid.canvas = true;
    grid.fitted = true;
    grid.cells.clear();
    for (int r = 0; r < CanvasRows; ++r) {
        if (fit_.shows(r)) {
            grid.cells.insert(grid.cells.end(), cells_.begin() + r * CanvasColumns,
                              cells_.begin() + (r + 1) * CanvasColumns);
        }
    }
    // A zig-zag alternates on the rows it keeps, from its top row on.
    for (const ZigZagRun& z : shapes_.zigZags) {
        int kept = 0;
        bool rising = false;
        for (int r = z.firstRow; r <= z.lastRow; ++r) {
            const int at = fit_.shownAt(r);
            if (at < 0) {
                continue;
            }
            // A copy, so that the slants in shapes_ stay as drawn for later calls with another row
            // count.
            CellShape s = shapes_.at(r, z.column);
            if (!s.zigZag) {
                continue;
            }
            if (kept == 0) {
                rising = s.rising;
            }
            // If rows 5, 6 and 9 are kept and row 5 rises, they rise, fall and rise, whatever row
            // 9 did at full height.
            s.rising = kept % 2 == 0 ? rising : !rising;
            s.falling = !s.rising;
            ++kept;
            // Only the character changes; the colours copied from cells_ stay.
            grid.cells[static_cast<std::size_t>(at * CanvasColumns + z.column)].ch =
                lineSymbol(s, set_);
        }
    }
    grid.palette = frame.palette;
    grid.cursor = frame.cursor;
    if (grid.cursor.visible) {
        // From 1-based to 0-based for the lookup, and back again for the grid.
        grid.cursor.row = fit_.shownAt(grid.cursor.row - 1) + 1;
    }
    return grid;
}

} // namespace molveran
