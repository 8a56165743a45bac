#ifndef MOLVERAN_NCURSES_TITLE_CELLS_H
#define MOLVERAN_NCURSES_TITLE_CELLS_H

/* The program's title screen cell by cell, written at build time by molveran-title-cells-gen
   from the program's own title screen, so that the ncurses program draws exactly those cells
   without carrying the program itself. C, as the ncurses program is. */

enum { titleRows = 25, titleColumns = 80 };

struct TitleCell {
    unsigned int ch; /* the character as Unicode */
    short fg256;     /* colours in the 256-colour palette, as the program picks them */
    short bg256;
    short fg16; /* and as the 16 ANSI colours */
    short bg16;
};

extern const struct TitleCell titleCells[titleRows * titleColumns];
/* Where the program puts the cursor (counted from 1). */
extern const int titleCursorRow;
extern const int titleCursorColumn;

#endif
