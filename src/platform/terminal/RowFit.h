#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace molveran {

// A screen shown in a terminal with fewer rows than the screen has: rows that only repeat the
// row above them (a run of blank rows, the same characters in the same colours) are left out,
// just enough of them, so that everything on the screen is still there, in order, with only
// vertical space taken out. Most terminals open at 80 x 24 (tmux inside them leaves 23), one
// or two rows short of the 80 x 25 text screen, which has long runs of such rows.
//
// Which rows are left out is kept while the screen changes, so that typing, a message or a
// prompt never makes the rows on the terminal jump: a row stays left out as long as it still
// repeats the row above and the cursor is not on it. Rows are taken from the lowest run first
// (and from the bottom of a run), where the screens have their empty space.
//
// Pure: rows are counted from 0 at the top; nothing is drawn here.
struct RowFit {
    // The rows left out, in ascending order.
    std::vector<int> leftOut;

    bool shows(int row) const;
    // The terminal row (counted from 0 at the top of the fitted screen) that shows a row of the
    // screen; -1 for a row left out.
    int shownAt(int row) const;
    // The row of the screen shown at a terminal row of the fitted screen, the inverse of
    // shownAt.
    int rowAt(int shown) const;

    bool operator==(const RowFit&) const = default;
};

// Which rows of a screen of repeatsAbove.size() rows to leave out so that it fits into
// `terminalRows` rows; none when it fits as it is, nullopt when it cannot be fitted.
// repeatsAbove[r]: whether row r is the same as row r - 1 in every cell (the first row never
// is). cursorRow: the row of the visible cursor, which is never left out. before: the rows
// left out last time, kept where they still may be.
std::optional<RowFit> fitRows(const std::vector<bool>& repeatsAbove, std::optional<int> cursorRow,
                              int terminalRows, const RowFit& before = {});

// The fewest rows the screen can be shown in.
int fewestRows(const std::vector<bool>& repeatsAbove, std::optional<int> cursorRow);

// For each row of a grid of cells (`columns` to a row, row after row), whether it is the same
// as the row above it.
template <typename Cell>
std::vector<bool> rowsRepeatingAbove(std::span<const Cell> cells, std::size_t columns) {
    const std::size_t rows = columns == 0 ? 0 : cells.size() / columns;
    std::vector<bool> repeats(rows, false);
    for (std::size_t r = 1; r < rows; ++r) {
        bool same = true;
        for (std::size_t c = 0; c < columns && same; ++c) {
            same = cells[r * columns + c] == cells[(r - 1) * columns + c];
        }
        repeats[r] = same;
    }
    return repeats;
}

} // namespace molveran
