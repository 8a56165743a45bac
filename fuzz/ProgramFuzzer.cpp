// Random key streams through the whole program on the in-memory host: the title screen, the
// entry form with its refusals, the computation with the real tables, the schematic, the
// parts list and the repeat prompt, as many cycles as the keys reach.
//
// The program either waits for a key when the keys run out, or ends with status 0 (Q, N, Break)
// or 255 (a reply that cannot be read as a number).

#include "FuzzCheck.h"
#include "control/DesignCycle.h"
#include "platform/MemoryHost.h"

#include <cstdint>

using namespace molveran;
using molveran::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryHost host;
    for (Key k : fuzz::keysOf(data, size)) {
        host.type(k);
    }
    // The key that a "Hit any key to return to system" waits for.
    host.pause().type("x");
    try {
        int status = runProgram(host, MOLVERAN_FUZZ_DATA_DIR);
        check(status == 0 || status == 255, "the program ends with status 0 or 255");
    } catch (const ScriptEnded&) {
    }
    return 0;
}
