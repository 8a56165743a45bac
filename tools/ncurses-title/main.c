/* molveran-ncurses-title: the program's title screen drawn by ncurses, cell for cell, for
   comparing what each sends to a terminal and what each costs. The cells (characters, colours,
   where the cursor stands) were taken from the program's own title screen at build time;
   ncurses draws them in the 256-colour palette, or the 16 ANSI colours, as the program does.
   Typed characters are echoed at the cursor in the colours there, as line input does; Enter
   ends it.

   Written in C, with ncurses alone: the least a program that draws these cells through a
   terminal library loads and runs, so that the figures beside it are fair. */

#define _XOPEN_SOURCE_EXTENDED 1
#define NCURSES_WIDECHAR 1

#include "TitleCells.h"

#include <locale.h>
#include <ncurses.h>
#include <stdio.h>
#include <wchar.h>

/* The colour pairs made so far: a handful on the title, so a list searched in order will do. */
enum { maxPairs = 64 };
static short pairColours[maxPairs][2];
static short pairCount;

static short pairOf(const struct TitleCell* cell) {
    const int wide = COLORS >= 256;
    const short fg = wide ? cell->fg256 : cell->fg16;
    const short bg = wide ? cell->bg256 : cell->bg16;
    for (short i = 0; i < pairCount; ++i) {
        if (pairColours[i][0] == fg && pairColours[i][1] == bg) {
            return (short)(i + 1);
        }
    }
    if (pairCount == maxPairs) {
        return 0;
    }
    pairColours[pairCount][0] = fg;
    pairColours[pairCount][1] = bg;
    ++pairCount;
    init_pair(pairCount, fg, bg);
    return pairCount;
}

static void put(int row, int column, wchar_t ch, short pair) {
    wchar_t text[2] = {ch, 0};
    cchar_t cell;
    setcchar(&cell, text, A_NORMAL, pair, NULL);
    mvadd_wch(row, column, &cell);
}

int main(void) {
    setlocale(LC_ALL, "C.UTF-8");
    if (initscr() == NULL) {
        fprintf(stderr, "molveran-ncurses-title: no terminal\n");
        return 1;
    }
    raw();
    noecho();
    start_color();
    for (int r = 0; r < titleRows; ++r) {
        for (int c = 0; c < titleColumns; ++c) {
            const struct TitleCell* cell = &titleCells[r * titleColumns + c];
            put(r, c, (wchar_t)cell->ch, pairOf(cell));
        }
    }
    int row = titleCursorRow - 1;
    int column = titleCursorColumn - 1;
    const short echo = pairOf(&titleCells[row * titleColumns + column]);
    move(row, column);
    curs_set(1);
    refresh();
    for (;;) {
        wint_t key = 0;
        if (get_wch(&key) == ERR || key == '\r' || key == '\n') {
            break;
        }
        if (key >= 32 && key < 127 && column < titleColumns) {
            put(row, column, (wchar_t)key, echo);
            ++column;
            move(row, column < titleColumns ? column : titleColumns - 1);
            refresh();
        }
    }
    endwin();
    return 0;
}
