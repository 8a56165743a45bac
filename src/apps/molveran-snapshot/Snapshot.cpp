/*
 * Plays a key script into an in-memory host and turns the frame it leaves into text that can be
 * compared. The run ends in one of two ways, by the program returning or by ScriptEnded when the
 * keys run out, and both leave a last frame to read from the host. That frame is then drawn as
 * character cells, with the colours in a second grid beside the characters.
 */
#include "Snapshot.h"

#include "control/DesignCycle.h"
#include "platform/MemoryHost.h"
#include "platform/Utf8.h"
#include "platform/terminal/TerminalCell.h"
#include "platform/terminal/picture/CellPicture.h"

#include <map>
#include <sstream>
#include <utility>

namespace molveran {

SnapshotRun runSnapshot(const std::vector<ScriptStep>& script,
                        const std::filesystem::path& dataDirectory) {
    MemoryHost host;
    // The whole script is queued before the program starts; a wait becomes a pause in the same
    // queue and so keeps its place among the keys.
    for (const ScriptStep& step : script) {
        if (std::holds_alternative<ScriptWait>(step)) {
            host.pause();
        } else {
            host.type(std::get<Key>(step));
        }
    }
    SnapshotRun run;
    try {
        // The assignment happens only if runProgram returns, so a run stopped by ScriptEnded
        // leaves exitStatus empty.
        run.exitStatus = runProgram(host, dataDirectory);
    } catch (const ScriptEnded&) {
        // The program waits for a key that the script does not have: the picture is complete.
    }
    run.frame = host.lastFrame();
    run.keysLeft = host.keysLeft();
    return run;
}

} // namespace molveran

namespace molveran {

std::string cellPictureText(const Frame& frame, int rows, SymbolSet symbols) {
    CellGrid grid;
    if (frame.mode == DisplayMode::Graphics) {
        CellPicture picture(symbols);
        grid = picture.grid(frame, rows);
    } else {
        grid = textCells(frame);
    }
    const auto columns = static_cast<std::size_t>(TextColumns);
    std::map<std::pair<int, int>, char> legend;
    for (const TerminalCell& c : grid.cells) {
        // One entry for each colour pair in use; the letter is a placeholder until all pairs are
        // known.
        legend.try_emplace({c.fg, c.bg}, '?');
    }
    char next = 'a';
    // The map is sorted by foreground, then background, so letters depend on which pairs occur and
    // not on where: (7, 0), (7, 1) and (15, 0) become a, b and c. The 27th pair is A.
    for (auto& [colours, letter] : legend) {
        letter = next;
        next = next == 'z' ? 'A' : static_cast<char>(next + 1);
    }
    std::ostringstream out;
    out << "characters:\n";
    for (std::size_t r = 0; r < static_cast<std::size_t>(grid.rows); ++r) {
        out << '|';
        for (std::size_t c = 0; c < columns; ++c) {
            out << utf8(grid.cells[r * columns + c].ch);
        }
        out << "|\n";
    }
    out << "colours:\n";
    for (const auto& [colours, letter] : legend) {
        out << letter << " = " << colours.first << " on " << colours.second << '\n';
    }
    for (std::size_t r = 0; r < static_cast<std::size_t>(grid.rows); ++r) {
        out << '|';
        for (std::size_t c = 0; c < columns; ++c) {
            const TerminalCell& cell = grid.cells[r * columns + c];
            // The lookup cannot miss, since the first loop entered the pair of every cell in the
            // grid.
            out << legend.at({cell.fg, cell.bg});
        }
        out << "|\n";
    }
    return out.str();
}

} // namespace molveran
