#pragma once

#include "KeyScript.h"
#include "platform/Frame.h"

#include <cstddef>
#include <filesystem>
#include <optional>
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

} // namespace molveran
