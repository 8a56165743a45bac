/*
 * Chooses which repeated rows of a screen to drop for a shorter terminal, and converts between
 * screen rows and terminal rows. The choice starts from the previous one and adds only what is
 * lacking. The list ends up sorted because the lookups search it or walk it in ascending order.
 */
#include "platform/terminal/RowFit.h"

#include <algorithm>

namespace molveran {

namespace {

// Whether a row may be left out at all.
bool candidate(const std::vector<bool>& repeatsAbove, std::optional<int> cursorRow, int row) {
    // The upper bound matters for rows carried over from an earlier fit, which may have been of a
    // taller screen.
    return row > 0 && row < static_cast<int>(repeatsAbove.size()) &&
           repeatsAbove[static_cast<std::size_t>(row)] && row != cursorRow;
}

} // namespace

bool RowFit::shows(int row) const {
    return !std::binary_search(leftOut.begin(), leftOut.end(), row);
}

int RowFit::shownAt(int row) const {
    if (!shows(row)) {
        return -1;
    }
    // Counts the rows left out above this one: with 5 and 9 left out, row 7 is shown at 6.
    auto before = std::lower_bound(leftOut.begin(), leftOut.end(), row) - leftOut.begin();
    return row - static_cast<int>(before);
}

int RowFit::rowAt(int shown) const {
    int row = shown;
    // Passing one row left out can reach the next: with 5 and 6 left out, shown row 5 becomes 6,
    // then 7.
    for (int out : leftOut) {
        if (out > row) {
            break;
        }
        ++row;
    }
    return row;
}

std::optional<RowFit> fitRows(const std::vector<bool>& repeatsAbove, std::optional<int> cursorRow,
                              int terminalRows, const RowFit& before) {
    const int rows = static_cast<int>(repeatsAbove.size());
    const int needed = rows - std::max(terminalRows, 0);
    RowFit fit;
    if (needed <= 0) {
        return fit;
    }
    // The rows left out before that still may be, the lowest first; then more from the bottom
    // up.
    std::vector<int> kept;
    for (auto it = before.leftOut.rbegin(); it != before.leftOut.rend(); ++it) {
        if (candidate(repeatsAbove, cursorRow, *it)) {
            kept.push_back(*it);
        }
    }
    if (static_cast<int>(kept.size()) > needed) {
        // The list runs from the bottom up, so the cut brings the topmost rows back.
        kept.resize(static_cast<std::size_t>(needed));
    }
    for (int r = rows - 1; r > 0 && static_cast<int>(kept.size()) < needed; --r) {
        // A row already kept must not count twice towards the number needed.
        if (candidate(repeatsAbove, cursorRow, r) &&
            std::find(kept.begin(), kept.end(), r) == kept.end()) {
            kept.push_back(r);
        }
    }
    if (static_cast<int>(kept.size()) < needed) {
        return std::nullopt;
    }
    std::sort(kept.begin(), kept.end());
    fit.leftOut = std::move(kept);
    return fit;
}

int fewestRows(const std::vector<bool>& repeatsAbove, std::optional<int> cursorRow) {
    int rows = static_cast<int>(repeatsAbove.size());
    int fewest = rows;
    for (int r = 1; r < rows; ++r) {
        fewest -= candidate(repeatsAbove, cursorRow, r) ? 1 : 0;
    }
    return fewest;
}

} // namespace molveran
