#pragma once

#include "platform/FileDescriptor.h"
#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/SignalWatch.h"
#include "platform/terminal/TerminalCapabilities.h"
#include "platform/terminal/TerminalProbe.h"
#include "platform/terminal/WindowSize.h"

#include <optional>
#include <termios.h>

namespace molveran {

// The controlling terminal, asked what it can show by a program that otherwise only prints to
// it, as a command does (no screen of its own, no keys). While it lives, the terminal neither
// echoes nor edits what comes in, so that the answers are read as they come and never shown.
// Its settings come back at its end and on every signal that ends the process, which then ends
// by that signal as it would have (Ctrl+C, Ctrl+\, SIGTERM, SIGHUP, ...); Ctrl+Z stops it as
// usual.
//
// What the user types ahead for the shell stays for the shell: where input is already waiting
// the terminal is not asked (its answers would come behind it), and no byte is read beyond the
// last answer. Only keys typed in the moment the answers take to come are read with them.
class QuietTerminal {
public:
    // Opens /dev/tty; not usable without one, or where its settings cannot be changed.
    explicit QuietTerminal(TerminalCapabilities capabilities);
    // Takes the answers still on their way (up to TerminalProbe::answerBound after the queries,
    // only while the last has not come), then gives the settings back.
    ~QuietTerminal();
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

    bool usable() const { return quiet_; }

    // Asks the terminal and takes its answers until all are in, or for TerminalProbe::answerWait
    // at most.
    void ask();

    const TerminalCapabilities& capabilities() const { return capabilities_; }
    // The terminal's size now; nullopt where the kernel does not know it.
    std::optional<WindowSize> windowSize() const;
    // The cell size to work with: the terminal's report, else the window's pixels where they
    // may be believed, each only where plausible (TerminalCapabilities::cellSize).
    std::optional<CellSize> cellSize() const;

private:
    // Reads the answers, one byte at a time, until none is awaited any more (or `until`) and
    // no answer is half read.
    void listen(KeyDecoder::Clock::time_point until);

    TerminalCapabilities capabilities_;
    TerminalProbe probe_{capabilities_};
    KeyDecoder decoder_;
    FileDescriptor fd_;
    termios saved_{};
    bool quiet_ = false;
    std::optional<SignalWatch> signals_;
};

} // namespace molveran
