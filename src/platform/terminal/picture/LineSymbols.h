#pragma once

#include "platform/terminal/picture/CellDrawing.h"

#include <cstdint>
#include <string_view>

namespace molveran {

// The characters a cell picture may draw its lines with.
enum class SymbolSet : std::uint8_t {
    // Box drawing (light, heavy and rounded), the diagonals and their cross, the right and the
    // pointing triangles, circles and dots: only what DejaVu Sans Mono and Noto Sans Mono both
    // have.
    Unicode,
    // What code page 437 has, which every console font has, the Linux console's included:
    // single and double lines, square corners, / \ X for slants, the pointing triangles.
    Cp437,
    // Plain ASCII, for a terminal whose character set is not UTF-8: the stand-ins of the code
    // page 437 set (asciiStandIn), - | + = # / \ X, < > ^ v, o * .
    Ascii,
};

// The set a terminal shows: ASCII where the locale's character set is not UTF-8, code page 437
// on the Linux console, else Unicode.
SymbolSet symbolSetFor(bool utf8, bool linuxConsole);

// The character that shows a cell's lines or mark (not its printed character) in the set; a
// blank where it has none.
char32_t lineSymbol(const CellShape& cell, SymbolSet set);

} // namespace molveran
