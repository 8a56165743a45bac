#include "platform/terminal/SignalWatch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <time.h>
#include <unistd.h>

namespace molveran {

namespace {

// Every signal whose default action ends the process without a core dump: each ends the
// program in order, at its next wait, so that the terminal is given back first.
constexpr std::array<int, 13> terminationSignals = {SIGTERM, SIGHUP,  SIGINT,   SIGQUIT, SIGPIPE,
                                                    SIGUSR1, SIGUSR2, SIGALRM,  SIGPROF, SIGVTALRM,
                                                    SIGIO,   SIGPWR,  SIGSTKFLT};
// Recorded too, but they do not end anything.
constexpr std::array<int, 3> eventSignals = {SIGWINCH, SIGTSTP, SIGCONT};
// Signals that end the process with a core dump: the emergency restore, then their own end.
constexpr std::array<int, 9> fatalSignals = {SIGSEGV, SIGBUS, SIGFPE,  SIGILL, SIGABRT,
                                             SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};
constexpr std::size_t recordedCount = terminationSignals.size() + eventSignals.size();

// Signal handlers can reach nothing but static storage; this is all of it.
struct Emergency {
    volatile sig_atomic_t armed = 0;
    int terminalFd = -1;
    termios settings{};
    char leave[512]{};
    std::size_t leaveLength = 0;
    int stderrFd = -1;
    int heldFd = -1;
};
Emergency emergency;
int pipeRead = -1;
int pipeWrite = -1;
// Whether a SignalWatch lives, and whether it catches the signals that end nothing.
bool watching = false;
bool eventsCaught = false;
// Lock-free, so safe to touch from a handler.
std::atomic<int> terminationsWaiting{0};
static_assert(std::atomic<int>::is_always_lock_free);
// Set once a recorded signal's byte is in the pipe: take() reads the pipe only then, since it
// is called at every operation the program draws and a read that finds nothing is a system
// call all the same.
std::atomic<bool> recordedWaiting{false};
static_assert(std::atomic<bool>::is_always_lock_free);
struct sigaction previousRecorded[recordedCount];
struct sigaction previousFatal[fatalSignals.size()];

bool isTermination(int sig) {
    return std::find(terminationSignals.begin(), terminationSignals.end(), sig) !=
           terminationSignals.end();
}

long long millisecondsNow() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Async-signal-safe: write, tcsetattr, dup2, lseek and read only (and fcntl, poll and
// clock_gettime through writeWithin).
void emergencyRestore() {
    if (!emergency.armed) {
        return;
    }
    emergency.armed = 0;
    // The settings first: they never block, and a terminal that stopped reading must at least
    // get its mode back.
    tcsetattr(emergency.terminalFd, TCSANOW, &emergency.settings);
    writeWithin(emergency.terminalFd, emergency.leave, emergency.leaveLength, leaveTimeLimit);
    if (emergency.stderrFd >= 0) {
        dup2(emergency.stderrFd, STDERR_FILENO);
        if (emergency.heldFd >= 0 && lseek(emergency.heldFd, 0, SEEK_SET) == 0) {
            char buffer[1024];
            ssize_t n;
            while ((n = ::read(emergency.heldFd, buffer, sizeof buffer)) > 0) {
                writeWithin(STDERR_FILENO, buffer, static_cast<std::size_t>(n), leaveTimeLimit);
            }
        }
    }
}

extern "C" void onRecordedSignal(int sig) {
    int savedErrno = errno;
    if (isTermination(sig) && terminationsWaiting.fetch_add(1) + 1 >= 2) {
        // The second ending signal, of whatever kind, before the first was taken: the program
        // is not getting to its wait (a terminal that stopped reading, a long computation).
        emergencyRestore();
        SignalWatch::endBy(sig); // only async-signal-safe calls
    }
    auto b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(pipeWrite, &b, 1);
    recordedWaiting.store(true);
    errno = savedErrno;
}

extern "C" void onEndingSignal(int sig) {
    emergencyRestore();
    SignalWatch::endBy(sig); // only async-signal-safe calls
}

extern "C" void onFatalSignal(int sig) {
    emergencyRestore();
    // SA_RESETHAND has made the action the default again, and SA_NODEFER lets it through.
    raise(sig);
}

} // namespace

bool writeWithin(int fd, const char* data, std::size_t length, std::chrono::milliseconds limit) {
    if (fd < 0) {
        return false;
    }
    const long long until = millisecondsNow() + limit.count();
    int flags = fcntl(fd, F_GETFL);
    bool madeNonBlocking =
        flags >= 0 && (flags & O_NONBLOCK) == 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
    bool done = true;
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n > 0) {
            data += n;
            length -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        long long left = until - millisecondsNow();
        if (n < 0 && errno == EAGAIN && left > 0) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, static_cast<int>(left));
            continue;
        }
        done = false;
        break;
    }
    if (madeNonBlocking) {
        fcntl(fd, F_SETFL, flags);
    }
    return done;
}

SignalWatch::SignalWatch(Ending ending) {
    if (watching) {
        throw std::logic_error("only one SignalWatch at a time");
    }
    const bool recording = ending == Ending::AtTheNextWait;
    if (recording) {
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
        }
        pipeRead = fds[0];
        pipeWrite = fds[1];
    }
    watching = true;
    eventsCaught = recording;
    terminationsWaiting = 0;
    recordedWaiting = false;

    // An ending signal interrupts a write that blocks (no SA_RESTART), so that a terminal
    // that stopped reading cannot keep the program from ending; the writer sees a short write
    // or EINTR, and terminationPending(). Resizes and job control restart what they interrupt.
    struct sigaction record {};
    record.sa_handler = recording ? onRecordedSignal : onEndingSignal;
    sigemptyset(&record.sa_mask);
    std::size_t slot = 0;
    record.sa_flags = 0;
    for (int sig : terminationSignals) {
        sigaction(sig, &record, &previousRecorded[slot++]);
    }
    record.sa_flags = SA_RESTART;
    for (int sig : eventSignals) {
        if (recording) {
            sigaction(sig, &record, &previousRecorded[slot]);
        }
        ++slot;
    }
    struct sigaction fatal {};
    fatal.sa_handler = onFatalSignal;
    fatal.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&fatal.sa_mask);
    for (std::size_t i = 0; i < fatalSignals.size(); ++i) {
        sigaction(fatalSignals[i], &fatal, &previousFatal[i]);
    }
}

SignalWatch::~SignalWatch() {
    for (std::size_t i = 0; i < fatalSignals.size(); ++i) {
        sigaction(fatalSignals[i], &previousFatal[i], nullptr);
    }
    std::size_t slot = 0;
    for (int sig : terminationSignals) {
        sigaction(sig, &previousRecorded[slot++], nullptr);
    }
    for (int sig : eventSignals) {
        if (eventsCaught) {
            sigaction(sig, &previousRecorded[slot], nullptr);
        }
        ++slot;
    }
    setEmergencyRestore(nullptr);
    if (pipeRead >= 0) {
        ::close(pipeRead);
        ::close(pipeWrite);
    }
    pipeRead = -1;
    pipeWrite = -1;
    watching = false;
}

int SignalWatch::fd() const {
    return pipeRead;
}

std::vector<int> SignalWatch::take() {
    std::vector<int> signals;
    // Cleared before the pipe is read: a signal that comes meanwhile sets it again, and its
    // byte is read now or next time.
    if (!recordedWaiting.exchange(false)) {
        return signals;
    }
    unsigned char buffer[64];
    ssize_t n;
    while ((n = ::read(pipeRead, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            signals.push_back(buffer[i]);
        }
    }
    // An ending signal that was taken still counts: the program is on its way out, and one more
    // ending signal while it gives the terminal back ends it at once.
    return signals;
}

bool SignalWatch::terminationPending() {
    return terminationsWaiting.load() > 0;
}

void SignalWatch::setEmergencyRestore(const EmergencyRestore* restore) {
    // Keep the handlers from seeing a half-written copy.
    sigset_t all;
    sigset_t old;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &old);
    emergency.armed = 0;
    if (restore != nullptr) {
        emergency.terminalFd = restore->terminalFd;
        emergency.settings = restore->settings;
        emergency.leaveLength = std::min(restore->leaveBytes.size(), sizeof emergency.leave);
        // No bytes to leave with may come with no buffer at all, which memcpy may not be given.
        if (emergency.leaveLength > 0) {
            std::memcpy(emergency.leave, restore->leaveBytes.data(), emergency.leaveLength);
        }
        emergency.stderrFd = restore->stderrFd;
        emergency.heldFd = restore->heldFd;
        emergency.armed = 1;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void SignalWatch::endBy(int sig) {
    // Async-signal-safe throughout: the handler above ends the program this way too.
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    // A signal whose default is to be ignored (or that is ignored anyway) ends up here.
    _exit(128 + sig);
}

} // namespace molveran
