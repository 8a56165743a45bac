#pragma once

#include "KeyScript.h"
#include "platform/Frame.h"
#include "platform/terminal/picture/LineSymbols.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace molveran {

// How a scripted run of the program ended, and the last frame it showed.
struct SnapshotRun {
    Frame frame;
    // The exit status when the program ended; nullopt when it was waiting for a key after the
    // last key of the script, the usual end of a snapshot.
    std::optional<int> exitStatus;
    // Keys of the script that the program never took (it ended before them).
    std::size_t keysLeft = 0;
};

// Runs the whole program on the in-memory host, with the table files of dataDirectory, typing
// the script.
SnapshotRun runSnapshot(const std::vector<ScriptStep>& script,
                        const std::filesystem::path& dataDirectory);

// The screen as a terminal of `rows` rows shows it in character cells, as text a person reads in
// a diff: the characters of every row between bars, then a colour map of one letter per cell
// whose legend is "letter = foreground on background" (display colour indices). The canvas is
// its cell picture in the symbols of the set, fitted to the rows (or in as few as it can be);
// the text screen is its 25 rows as they stand.
std::string cellPictureText(const Frame& frame, int rows, SymbolSet symbols);

} // namespace molveran
