/*
 * Asks the kernel for a terminal's size and derives its cell size.
 */
#include "platform/terminal/WindowSize.h"

#include <sys/ioctl.h>

namespace molveran {

std::optional<WindowSize> windowSizeOf(int fd) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) {
        return std::nullopt;
    }
    WindowSize size{{ws.ws_row, ws.ws_col}, std::nullopt};
    if (ws.ws_xpixel != 0 && ws.ws_ypixel != 0) {
        // The early return rules out zero divisors; 1284 pixels over 80 columns give 16.
        size.cell = CellSize{ws.ws_xpixel / ws.ws_col, ws.ws_ypixel / ws.ws_row};
    }
    return size;
}

} // namespace molveran
