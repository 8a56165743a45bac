#pragma once

#include <string>
#include <string_view>

namespace molveran {

struct TerminalSize {
    int rows = 0;
    int columns = 0;
    bool operator==(const TerminalSize&) const = default;
};

// What a presenter may do to the terminal: write bytes, ask it to grow, and name the bytes that
// clean up after it when the program ends abruptly. The session does it to the real terminal;
// tests record it.
class TerminalOutput {
public:
    virtual ~TerminalOutput() = default;

    // Writes all of it.
    virtual void write(std::string_view bytes) = 0;
    // Asks the terminal to grow to at least this size (the xterm window-size request).
    virtual void requestSize(TerminalSize wanted) = 0;
    // Bytes that take away what was put on the screen beyond its cells (an image that stands on
    // its own), sent first whenever the terminal is given back, also in an emergency; empty
    // when there is nothing to take away.
    virtual void setCleanup(std::string bytes) = 0;
};

} // namespace molveran
