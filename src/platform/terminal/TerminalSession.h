#pragma once

#include "platform/FileDescriptor.h"
#include "platform/terminal/TerminalCapabilities.h"
#include "platform/terminal/TerminalOutput.h"
#include "platform/terminal/TerminalUnavailable.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <termios.h>
#include <utility>

namespace molveran {

// The controlling terminal, taken over for the program and given back exactly as it was.
//
// Taking it: raw mode through termios (no echo, no line buffering, no signals from keys, no
// flow control, so Ctrl+C, Ctrl+S, Ctrl+Z and Ctrl+\ arrive as bytes), the alternate screen,
// the cursor hidden, bracketed paste on, and standard error held in a file while it would
// write over the screen. Giving it back undoes all of that in reverse order, shows what was
// written to standard error meanwhile, puts back a window size that was asked for and the
// title the terminal had before the program set its own.
class TerminalSession : public TerminalOutput {
public:
    // Opens /dev/tty; throws TerminalUnavailable without one. Does not take it yet.
    // `cursorShapes`: whether the terminal knows DECSCUSR (the Linux console does not, and
    // would show part of it as text).
    explicit TerminalSession(bool cursorShapes = true);
    ~TerminalSession() override;
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    void enter();
    void leave();
    bool entered() const { return entered_; }
    // Sets raw mode and the screen again after the process was stopped and continued from
    // outside (a shell may have changed the settings meanwhile).
    void reenter();
    // Ctrl+Z: gives the terminal back, stops the foreground process group as the terminal's
    // own suspend key would, and takes the terminal again once continued.
    void suspend();

    int fd() const { return fd_.get(); }
    // Writes all of it (one write where the terminal takes it at once).
    void write(std::string_view bytes) override;
    // What the terminal has sent, without waiting; nullopt when the terminal has hung up.
    std::optional<std::string> read();

    // The size now; a terminal that does not know its size counts as 80 x 25.
    TerminalSize size() const;
    // The size of a cell in pixels as the window size says it (its pixels divided by its
    // cells); nullopt where the terminal does not fill in its pixels.
    std::optional<CellSize> cellPixels() const;
    // Bytes that take away what the program put on the screen beyond its cells (an image that
    // stands on its own), sent first whenever the terminal is given back, also in an emergency.
    void setCleanup(std::string bytes) override;

    // The window's title from now on (UTF-8; empty: the terminal's own again). The title the
    // terminal had is pushed on its title stack before the first, and popped whenever the
    // terminal is given back, also in an emergency; taken again, the terminal shows the
    // program's title once more.
    void setTitle(std::string_view title);

    // Asks the terminal to grow to at least this size (the xterm window-size request), once
    // for each size; the size it had is put back on leaving, if the request took effect.
    void requestSize(TerminalSize wanted) override;

private:
    void holdStandardError();
    void releaseStandardError();
    std::string leaveBytes(bool emergency) const;
    void armEmergency();

    FileDescriptor fd_;
    bool cursorShapes_;
    termios original_{};
    bool entered_ = false;
    bool broken_ = false; // writing failed: the terminal is gone

    // Standard error, while it is held.
    FileDescriptor stderrFd_;
    File held_;

    std::string cleanup_;

    // The program's title, and whether the terminal's own is pushed on its stack.
    std::string title_;
    bool titlePushed_ = false;
    void sendTitle();

    // The window size asked for, and the size before the first request.
    std::optional<TerminalSize> requested_;
    TerminalSize before_{};
};

} // namespace molveran
