#pragma once

#include <optional>
#include <string>
#include <vector>

namespace molveran {

// A size in terminal cells.
struct CellArea {
    int columns = 0;
    int rows = 0;

    bool operator==(const CellArea&) const = default;
};

// What a terminal too small for the screen shows instead: its own size, the size the screen
// needs, the sizes that show the schematic (sharp in pixels where the terminal can show pixels,
// else as characters), and how to leave, so that a user knows how large to make the window, or
// how to get out without seeing the program's screen. Typed keys wait meanwhile (the terminal
// host holds them back).
//
// Pure: the text and where it stands; the renderer clears the terminal for it.
struct SizeNotice {
    CellArea terminal;
    // The fewest cells the screen on display can be shown in.
    CellArea needed;
    // The screen on display is the schematic as characters (else the text screen).
    bool schematic = false;
    // The terminal size that shows the schematic sharp, at its own size in pixels: known where
    // the terminal shows pixels and says how large its cells are.
    std::optional<CellArea> sharpSchematic;
    // The terminal size that shows the schematic as characters, where that is how it is shown.
    std::optional<CellArea> characterSchematic;

    // The lines of the notice, none longer than `width` (words are carried to the next line),
    // a sentence to a line.
    std::vector<std::string> lines(int width) const;
    // The same in at most `rows` lines: the sentences run on where a line each is too many,
    // and where even that is too many the least needed go (how large the schematic is sharp,
    // the schematic's size beside another screen's, the terminal's own size, the size needed),
    // so that "Ctrl+C leaves." stays to the last, cut only where not even it fits.
    std::vector<std::string> lines(int width, int rows) const;
    // The bytes that write those lines on the terminal it names, once cleared: each line
    // centred, the block of them in the middle.
    std::string placed() const;

    bool operator==(const SizeNotice&) const = default;
};

} // namespace molveran
