/*
 * Builds each candidate move as a byte string and keeps the shortest, starting from the absolute
 * position so that there is an answer even when no relative move wins.
 */
#include "platform/terminal/CursorMoves.h"

#include "platform/terminal/VtSequences.h"

#include <vector>

namespace molveran {

std::string cursorMove(std::optional<TerminalPlace> at, TerminalPlace to,
                       const std::optional<std::string>& rewrite) {
    using vt::csiCount;
    std::string best = vt::shortCursorPosition(to.row, to.column);
    if (!at || *at == to) {
        return at ? std::string() : best;
    }
    const TerminalPlace from = *at;
    int dr = to.row - from.row;
    std::string vertical = dr > 0 ? csiCount(dr, 'B') : dr < 0 ? csiCount(-dr, 'A') : "";
    std::vector<std::string> horizontal;
    if (to.column == from.column) {
        // The empty entry lets the loop below still weigh a purely vertical move.
        horizontal.emplace_back();
    } else {
        horizontal.push_back(csiCount(to.column + 1, 'G'));
        // Column 0 needs the return alone, since terminals take a count of 0 as 1.
        horizontal.push_back(to.column == 0 ? "\r" : "\r" + csiCount(to.column, 'C'));
        if (to.column > from.column) {
            horizontal.push_back(csiCount(to.column - from.column, 'C'));
            if (rewrite && dr == 0) {
                horizontal.push_back(*rewrite);
            }
        } else {
            int n = from.column - to.column;
            // Four backspaces would only tie with the four bytes of ESC [ 4 D.
            if (n <= 3) {
                horizontal.push_back(std::string(static_cast<std::size_t>(n), '\b'));
            }
            horizontal.push_back(csiCount(n, 'D'));
        }
    }
    for (const std::string& h : horizontal) {
        // Strictly shorter, so a tie keeps the earlier candidate, the absolute position first.
        if (vertical.size() + h.size() < best.size()) {
            best = vertical + h;
        }
    }
    return best;
}

} // namespace molveran
