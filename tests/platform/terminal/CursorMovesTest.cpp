/*
 * Checks, byte for byte, which of several equal ways of moving the cursor is sent: a relative
 * step, a jump to a column, an absolute address or printing the cells in between again.
 */
#include "platform/terminal/CursorMoves.h"

#include <gtest/gtest.h>

namespace molveran {
namespace {

TEST(CursorMoves, TheShortestWayThere) {
    struct Case {
        const char* what;
        std::optional<TerminalPlace> from;
        TerminalPlace to;
        std::optional<std::string> rewrite;
        std::string bytes;
    };
    // Places count from 0 and the sequences from 1, so {4, 9} gives 5;10. Two backspaces take two
    // bytes where ESC [ 2 D would take four, and by the same count the rewrite "ab" wins.
    const Case cases[] = {
        {"unknown place: absolute", std::nullopt, {4, 9}, std::nullopt, "\x1b[5;10H"},
        {"unknown place, home", std::nullopt, {0, 0}, std::nullopt, "\x1b[H"},
        {"already there", TerminalPlace{3, 3}, {3, 3}, std::nullopt, ""},
        {"one right", TerminalPlace{3, 3}, {3, 4}, std::nullopt, "\x1b[C"},
        {"far right: to the column", TerminalPlace{3, 3}, {3, 40}, std::nullopt, "\x1b[41G"},
        {"two left: backspaces", TerminalPlace{3, 10}, {3, 8}, std::nullopt, "\b\b"},
        {"far left: to the column", TerminalPlace{3, 70}, {3, 2}, std::nullopt, "\x1b[3G"},
        {"to the start of the row", TerminalPlace{3, 70}, {3, 0}, std::nullopt, "\r"},
        {"one down", TerminalPlace{3, 5}, {4, 5}, std::nullopt, "\x1b[B"},
        {"up and along", TerminalPlace{20, 5}, {2, 60}, std::nullopt, "\x1b[3;61H"},
        {"rewriting two cells beats a move", TerminalPlace{3, 3}, {3, 5}, "ab", "ab"},
        {"a rewrite only on the same row", TerminalPlace{3, 3}, {4, 5}, "ab", "\x1b[5;6H"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cursorMove(c.from, c.to, c.rewrite), c.bytes) << c.what;
    }
}

} // namespace
} // namespace molveran
