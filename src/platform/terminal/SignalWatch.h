#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <termios.h>
#include <vector>

namespace molveran {

// What must be undone if the process dies without unwinding: the terminal's settings, the
// bytes that put its screen back, and standard error while it is held.
struct EmergencyRestore {
    int terminalFd = -1;
    termios settings{};
    std::string_view leaveBytes;
    int stderrFd = -1; // the real standard error while it is held, or -1
    int heldFd = -1;   // the file that holds what was written to standard error, or -1
};

// How long giving the terminal back may wait for a terminal that does not read.
constexpr std::chrono::milliseconds leaveTimeLimit{200};

// Writes without ever blocking for longer than `limit` in all (the descriptor is made
// non-blocking for the time, and put back). Async-signal-safe. False when not all was taken.
bool writeWithin(int fd, const char* data, std::size_t length, std::chrono::milliseconds limit);

// The signals the terminal host cares about. Their handlers only record: each signal becomes a
// byte in a pipe, so that one poll() wakes for a key or a signal alike and everything is done
// outside the handler.
//
// Recorded: every signal whose default action ends the process (SIGTERM, SIGHUP, SIGINT,
// SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2, SIGALRM, SIGPROF, SIGVTALRM, SIGIO, SIGPWR, SIGSTKFLT:
// the program ends by it at its next wait), SIGWINCH (resize), SIGTSTP (suspend) and SIGCONT
// (resumed). A second ending signal of any kind before the first was taken ends the process
// at once, after the emergency restore, so a program that stopped listening can still be
// ended.
//
// Crashes and limits (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGXCPU,
// SIGXFSZ) get the emergency restore, done with async-signal-safe calls only, and then their
// usual end.
//
// A program that only borrows the terminal for a moment and has no wait to end at (a command
// that asks the terminal what it can show, then prints) ends at once instead: every ending
// signal gets the emergency restore and then its default action, and nothing else is caught
// (Ctrl+Z stops it as usual).
class SignalWatch {
public:
    enum class Ending : std::uint8_t {
        AtTheNextWait, // recorded, taken at the program's next wait
        AtOnce,        // the emergency restore, then the signal's default action
    };

    explicit SignalWatch(Ending ending = Ending::AtTheNextWait);
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Readable while a recorded signal waits to be taken (-1 where signals end the program at
    // once).
    int fd() const;
    // The signals recorded since the last call, in order.
    std::vector<int> take();

    // Whether an ending signal has come: output that would block can be given up, since the
    // program is about to end.
    static bool terminationPending();

    // What the emergency restore undoes from now on (copied); nullptr disarms it.
    static void setEmergencyRestore(const EmergencyRestore* restore);

    // Ends the process by the signal, with its default action, the way it would have ended
    // without a handler.
    [[noreturn]] static void endBy(int signal);
};

} // namespace molveran
