// molveran in the terminal it is started from.

#include "control/DesignCycle.h"
#include "platform/DataDirectory.h"
#include "platform/terminal/TerminalHost.h"

#include <cstdio>
#include <exception>
#include <optional>

int main() {
    using namespace molveran;
    int status = 0;
    int signal = 0;
    {
        std::optional<TerminalHost> host;
        try {
            host.emplace();
        } catch (const TerminalUnavailable& e) {
            std::fprintf(stderr, "molveran: %s\n", e.what());
            return 1;
        }
        try {
            status = runProgram(*host, programDataDirectory());
        } catch (const SignalEnd& end) {
            signal = end.signal;
        } catch (const std::exception& e) {
            // Not one of the program's own ends: give the terminal back first, then say why.
            host.reset();
            std::fprintf(stderr, "molveran: %s\n", e.what());
            return 255;
        }
        // Leaving this block gives the terminal back and shows what standard error held.
    }
    if (signal != 0) {
        endBySignal(signal);
    }
    return status;
}
