#include "platform/terminal/picture/LineSymbols.h"

#include "platform/AsciiText.h"

#include <array>
#include <string>

namespace molveran {

namespace {

using namespace arm;

// Light lines by their arms (North 1, East 2, South 4, West 8).
constexpr std::array<char32_t, 16> unicodeLines = {
    U' ', U'╵', U'╶', U'└', U'╷', U'│', U'┌', U'├', U'╴', U'┘', U'─', U'┴', U'┐', U'┤', U'┬', U'┼',
};
// Code page 437 has no half lines: a line to one edge is a line across.
constexpr std::array<char32_t, 16> cp437Lines = {
    U' ', U'│', U'─', U'└', U'│', U'│', U'┌', U'├', U'─', U'┘', U'─', U'┴', U'┐', U'┤', U'┬', U'┼',
};

constexpr std::uint8_t vertical = North | South;
constexpr std::uint8_t horizontal = East | West;

char32_t rounded(std::uint8_t arms) {
    switch (arms) {
    case East | South:
        return U'╭';
    case South | West:
        return U'╮';
    case North | West:
        return U'╯';
    default:
        return U'╰';
    }
}

// Heavy lines with the light arms beside them.
char32_t heavyLines(std::uint8_t heavy, std::uint8_t light, SymbolSet set) {
    // A heavy line up and down with light arms east, west or both; a heavy line east and west
    // with light arms north, south or both; in each set.
    static constexpr char32_t straight[2][2][4] = {
        {{U'┃', U'┠', U'┨', U'╂'}, {U'║', U'╟', U'╢', U'╫'}},
        {{U'━', U'┷', U'┯', U'┿'}, {U'═', U'╧', U'╤', U'╪'}},
    };
    const bool upDown = (heavy & horizontal) == 0;
    const bool across = (heavy & vertical) == 0;
    const auto s = static_cast<std::size_t>(set);
    if (upDown || across) {
        if (set == SymbolSet::Unicode &&
            (heavy & (upDown ? vertical : horizontal)) != (upDown ? vertical : horizontal)) {
            // Half a heavy line.
            return heavy == North ? U'╹' : heavy == South ? U'╻' : heavy == East ? U'╺' : U'╸';
        }
        const std::uint8_t first = upDown ? East : North;
        const std::uint8_t second = upDown ? West : South;
        const std::size_t sides =
            ((light & first) != 0 ? 1u : 0u) | ((light & second) != 0 ? 2u : 0u);
        return straight[upDown ? 0 : 1][s][sides];
    }
    static constexpr char32_t crossing[2] = {U'╋', U'╬'};
    return crossing[s];
}

char32_t head(Step to, SymbolSet set) {
    if (set == SymbolSet::Unicode && to.x != 0 && to.y != 0) {
        // The right triangles, right angle first: the tip of a head at 45 degrees.
        return to.y < 0 ? (to.x < 0 ? U'◤' : U'◥') : (to.x < 0 ? U'◣' : U'◢');
    }
    // Elsewhere sideways first: a diagonal of the canvas runs two cells across for each row.
    if (to.x != 0) {
        return to.x < 0 ? U'◄' : U'►';
    }
    return to.y < 0 ? U'▲' : U'▼';
}

} // namespace

SymbolSet symbolSetFor(bool utf8, bool linuxConsole) {
    if (!utf8) {
        return SymbolSet::Ascii;
    }
    return linuxConsole ? SymbolSet::Cp437 : SymbolSet::Unicode;
}

char32_t lineSymbol(const CellShape& cell, SymbolSet set) {
    if (set == SymbolSet::Ascii) {
        // The console's symbol as a terminal that takes only ASCII is sent it: the one table of
        // stand-ins serves the picture and the text around it alike.
        return static_cast<char32_t>(asciiStandIn(lineSymbol(cell, SymbolSet::Cp437)));
    }
    switch (cell.mark) {
    case CellMark::Head:
        return head(cell.head, set);
    case CellMark::Ring:
        return U'○';
    case CellMark::Dot:
        return set == SymbolSet::Unicode ? U'●' : U'•';
    case CellMark::Speck:
        return U'·';
    case CellMark::None:
        break;
    }
    if (cell.rising || cell.falling) {
        if (cell.rising && cell.falling) {
            return set == SymbolSet::Unicode ? U'╳' : U'X';
        }
        if (set == SymbolSet::Unicode) {
            return cell.rising ? U'╱' : U'╲';
        }
        return cell.rising ? U'/' : U'\\';
    }
    if (cell.heavy != 0) {
        return heavyLines(cell.heavy, cell.arms, set);
    }
    if (set == SymbolSet::Unicode) {
        return cell.rounded ? rounded(cell.arms) : unicodeLines[cell.arms & 15];
    }
    return cp437Lines[cell.arms & 15];
}

} // namespace molveran
