#include "platform/terminal/SignalWatch.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace molveran {

namespace {

constexpr std::array<int, 7> recordedSignals = {SIGTERM,  SIGHUP,  SIGINT, SIGQUIT,
                                                SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array<int, 7> fatalSignals = {SIGSEGV, SIGBUS,  SIGFPE, SIGILL,
                                             SIGABRT, SIGTRAP, SIGSYS};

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
// Lock-free, so safe to touch from a handler.
std::atomic<int> terminationsWaiting{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction previous[2][7];

bool isTermination(int sig) {
    return sig == SIGTERM || sig == SIGHUP || sig == SIGINT || sig == SIGQUIT;
}

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        ssize_t n = ::write(fd, data, length);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Async-signal-safe: write, tcsetattr, dup2, lseek and read only.
void emergencyRestore() {
    if (!emergency.armed) {
        return;
    }
    emergency.armed = 0;
    writeAll(emergency.terminalFd, emergency.leave, emergency.leaveLength);
    tcsetattr(emergency.terminalFd, TCSANOW, &emergency.settings);
    if (emergency.stderrFd >= 0) {
        dup2(emergency.stderrFd, STDERR_FILENO);
        if (emergency.heldFd >= 0 && lseek(emergency.heldFd, 0, SEEK_SET) == 0) {
            char buffer[1024];
            ssize_t n;
            while ((n = ::read(emergency.heldFd, buffer, sizeof buffer)) > 0) {
                writeAll(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
            }
        }
    }
}

extern "C" void onRecordedSignal(int sig) {
    int savedErrno = errno;
    if (isTermination(sig) && terminationsWaiting.fetch_add(1) + 1 >= 2) {
        emergencyRestore();
        signal(sig, SIG_DFL);
        raise(sig);
    }
    auto b = static_cast<unsigned char>(sig);
    [[maybe_unused]] ssize_t n = ::write(pipeWrite, &b, 1);
    errno = savedErrno;
}

extern "C" void onFatalSignal(int sig) {
    emergencyRestore();
    // SA_RESETHAND has made the action the default again, and SA_NODEFER lets it through.
    raise(sig);
}

} // namespace

SignalWatch::SignalWatch() {
    if (pipeRead >= 0) {
        throw std::logic_error("only one SignalWatch at a time");
    }
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    }
    pipeRead = fds[0];
    pipeWrite = fds[1];
    terminationsWaiting = 0;

    struct sigaction record {};
    record.sa_handler = onRecordedSignal;
    record.sa_flags = SA_RESTART;
    sigemptyset(&record.sa_mask);
    for (std::size_t i = 0; i < recordedSignals.size(); ++i) {
        sigaction(recordedSignals[i], &record, &previous[0][i]);
    }
    struct sigaction fatal {};
    fatal.sa_handler = onFatalSignal;
    fatal.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&fatal.sa_mask);
    for (std::size_t i = 0; i < fatalSignals.size(); ++i) {
        sigaction(fatalSignals[i], &fatal, &previous[1][i]);
    }
}

SignalWatch::~SignalWatch() {
    for (std::size_t i = 0; i < fatalSignals.size(); ++i) {
        sigaction(fatalSignals[i], &previous[1][i], nullptr);
    }
    for (std::size_t i = 0; i < recordedSignals.size(); ++i) {
        sigaction(recordedSignals[i], &previous[0][i], nullptr);
    }
    setEmergencyRestore(nullptr);
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = -1;
    pipeWrite = -1;
}

int SignalWatch::fd() const {
    return pipeRead;
}

std::vector<int> SignalWatch::take() {
    std::vector<int> signals;
    unsigned char buffer[64];
    ssize_t n;
    while ((n = ::read(pipeRead, buffer, sizeof buffer)) > 0) {
        for (ssize_t i = 0; i < n; ++i) {
            signals.push_back(buffer[i]);
        }
    }
    for (int s : signals) {
        if (isTermination(s)) {
            terminationsWaiting = 0;
        }
    }
    return signals;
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
        std::memcpy(emergency.leave, restore->leaveBytes.data(), emergency.leaveLength);
        emergency.stderrFd = restore->stderrFd;
        emergency.heldFd = restore->heldFd;
        emergency.armed = 1;
    }
    sigprocmask(SIG_SETMASK, &old, nullptr);
}

void SignalWatch::endBy(int sig) {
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
