#pragma once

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

// The signals the terminal host cares about. Their handlers only record: each signal becomes a
// byte in a pipe, so that one poll() wakes for a key or a signal alike and everything is done
// outside the handler.
//
// Recorded: SIGTERM, SIGHUP, SIGINT, SIGQUIT (the program ends), SIGWINCH (resize), SIGTSTP
// (suspend) and SIGCONT (resumed). A termination signal that arrives a second time before the
// first was taken ends the process at once, after the emergency restore, so a program that
// stopped listening can still be ended.
//
// Crashes (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS) get the emergency restore,
// done with async-signal-safe calls only, and then their usual end.
class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // Readable while a recorded signal waits to be taken.
    int fd() const;
    // The signals recorded since the last call, in order.
    std::vector<int> take();

    // What the emergency restore undoes from now on (copied); nullptr disarms it.
    static void setEmergencyRestore(const EmergencyRestore* restore);

    // Ends the process by the signal, with its default action, the way it would have ended
    // without a handler.
    [[noreturn]] static void endBy(int signal);
};

} // namespace molveran
