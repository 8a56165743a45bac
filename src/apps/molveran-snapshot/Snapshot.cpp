#include "Snapshot.h"

#include "control/DesignCycle.h"
#include "platform/MemoryHost.h"

namespace molveran {

SnapshotRun runSnapshot(const std::vector<ScriptStep>& script,
                        const std::filesystem::path& dataDirectory) {
    MemoryHost host;
    for (const ScriptStep& step : script) {
        if (std::holds_alternative<ScriptWait>(step)) {
            host.pause();
        } else {
            host.type(std::get<Key>(step));
        }
    }
    SnapshotRun run;
    try {
        run.exitStatus = runProgram(host, dataDirectory);
    } catch (const ScriptEnded&) {
        // The program waits for a key that the script does not have: the picture is complete.
    }
    run.frame = host.lastFrame();
    run.keysLeft = host.keysLeft();
    return run;
}

} // namespace molveran
