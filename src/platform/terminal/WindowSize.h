#pragma once

#include "platform/terminal/TerminalCapabilities.h"
#include "platform/terminal/TerminalOutput.h"

#include <optional>

namespace molveran {

// The size of a terminal as the kernel knows it (TIOCGWINSZ).
struct WindowSize {
    TerminalSize cells;
    // A cell in pixels: the window's pixels divided by its cells (a border that some terminals
    // count in, such as xterm's two pixels each side, is left out by the division); nullopt
    // where the terminal does not fill in its pixels. Not checked for plausibility: that is
    // TerminalCapabilities::cellSize's, which knows when the window's pixels may be believed.
    std::optional<CellSize> cell;
};

// The size of the terminal on the descriptor; nullopt where the kernel does not know it (no
// terminal, or rows or columns of 0).
std::optional<WindowSize> windowSizeOf(int fd);

} // namespace molveran
