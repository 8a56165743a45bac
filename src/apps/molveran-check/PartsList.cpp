/*
 * Gets the parts list by drawing it: the schematic and the results panel go onto an in-memory
 * screen, and the panel's text is read back cell by cell. The lines therefore follow the panel's
 * own wording and rounding, but the row and column limits here must change along with its layout.
 */
#include "PartsList.h"

#include "platform/Cp437.h"
#include "platform/MemoryHost.h"
#include "platform/Utf8.h"
#include "present/ResultsPanel.h"
#include "present/SchematicPlotter.h"
#include "screen/GraphicsCanvas.h"
#include "screen/TextScreen.h"

namespace molveran {

std::vector<std::string> partsList(const DesignRecord& design) {
    // The panel's text rows and columns.
    constexpr int firstRow = 15;
    constexpr int lastRow = 24;
    constexpr int firstColumn = 3;
    constexpr int lastColumn = 22;

    MemoryHost host;
    // Typed ahead, because nobody is there to press a key once drawing has begun.
    host.type("Y"); // the answer to "Do you wish to do another Y/N "
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    SchematicPlotter(screen, canvas).drawSchematic(design);
    ResultsPanel(screen, canvas).showPartsList(design);

    const Frame& frame = screen.frame();
    std::vector<std::string> lines;
    for (int row = firstRow; row <= lastRow; ++row) {
        std::string line;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const GlyphCell& cell = frame.glyph(row, column);
            // A cell without a character counts as a space, which keeps the text after it in its
            // column.
            line += cell.hasChar() ? utf8(cp437ToUnicode(static_cast<std::uint8_t>(cell.ch)))
                                   : std::string(" ");
        }
        while (!line.empty() && line.back() == ' ') {
            line.pop_back();
        }
        // Blank rows are kept as empty strings, so the result has ten lines, one for each row from
        // 15 to 24.
        lines.push_back(line);
    }
    return lines;
}

} // namespace molveran
