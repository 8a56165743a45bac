// molveran in a window of its own.

#include "control/DesignCycle.h"
#include "platform/DataDirectory.h"
#include "platform/window/WindowHost.h"

#include <cstdio>
#include <exception>
#include <optional>

int main() {
    using namespace molveran;
    std::optional<WindowHost> host;
    try {
        host.emplace();
    } catch (const WindowUnavailable& e) {
        std::fprintf(stderr, "molveran-window: %s\n", e.what());
        return 1;
    }
    int status = 0;
    try {
        status = runProgram(*host, programDataDirectory());
    } catch (const std::exception& e) {
        host.reset();
        std::fprintf(stderr, "molveran-window: %s\n", e.what());
        return 255;
    }
    host.reset();
    return status;
}
