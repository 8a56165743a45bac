// molveran-ncurses-title: the program's title screen drawn by ncurses, cell for cell, for
// comparing what each sends to a terminal and what each costs. The cells (characters, colours,
// where the cursor stands) were taken from the program's own title screen at build time;
// ncurses draws them in the 256-colour palette, or the 16 ANSI colours, as the program does.
// Typed characters are echoed at the cursor in the colours there, as line input does; Enter
// ends it.

#include "TitleCells.h"

#include <clocale>
#include <cstdio>
#include <map>
#include <utility>

#define NCURSES_WIDECHAR 1
#include <ncurses.h>

namespace {

using molveran::ncursestitle::Cell;

class Pairs {
public:
    short of(const Cell& cell) {
        bool wide = COLORS >= 256;
        std::pair<short, short> colours =
            wide ? std::pair{cell.fg256, cell.bg256} : std::pair{cell.fg16, cell.bg16};
        auto [it, added] = pairs_.try_emplace(colours, static_cast<short>(pairs_.size() + 1));
        if (added) {
            init_pair(it->second, colours.first, colours.second);
        }
        return it->second;
    }

private:
    std::map<std::pair<short, short>, short> pairs_;
};

void put(int row, int column, wchar_t ch, short pair) {
    wchar_t text[2] = {ch, 0};
    cchar_t cell{};
    setcchar(&cell, text, A_NORMAL, pair, nullptr);
    mvadd_wch(row, column, &cell);
}

} // namespace

int main() {
    using namespace molveran::ncursestitle;
    std::setlocale(LC_ALL, "C.UTF-8");
    if (initscr() == nullptr) {
        std::fprintf(stderr, "molveran-ncurses-title: no terminal\n");
        return 1;
    }
    raw();
    noecho();
    start_color();
    Pairs pairs;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const Cell& cell = titleCells[r * columns + c];
            put(r, c, static_cast<wchar_t>(cell.ch), pairs.of(cell));
        }
    }
    int row = cursorRow - 1;
    int column = cursorColumn - 1;
    const short echo = pairs.of(titleCells[row * columns + column]);
    move(row, column);
    curs_set(1);
    refresh();
    for (;;) {
        wint_t key = 0;
        if (get_wch(&key) == ERR || key == '\r' || key == '\n') {
            break;
        }
        if (key >= 32 && key < 127 && column < columns) {
            put(row, column, static_cast<wchar_t>(key), echo);
            ++column;
            move(row, column < columns ? column : columns - 1);
            refresh();
        }
    }
    endwin();
    return 0;
}
