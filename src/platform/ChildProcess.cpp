/*
 * Starts a helper with posix_spawn, collects its output through a pipe and records how it ended.
 * The constructor prepares both ends before spawning; a caller then alternates waitForInput or
 * waitForAnyInput on fd() with read() until that returns true, after which status() is meaningful.
 * pid_ and fd_ carry the state between calls, each going to -1 once the process is reaped or the
 * pipe closed, so that kill() and the destructor can follow in any state.
 */
#include "platform/ChildProcess.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace molveran {

namespace {

std::string reason(int error) {
    return std::strerror(error);
}

FileDescriptor memoryFileOf(std::string_view bytes) {
    FileDescriptor fd(::memfd_create("molveran-input", MFD_CLOEXEC));
    if (!fd) {
        throw ChildProcessError("cannot make its input: " + reason(errno));
    }
    // A write may take only part of the bytes, so the loop drops what was written and goes on;
    // empty input skips it and leaves an empty file.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw ChildProcessError("cannot make its input: " + reason(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    // The helper's descriptor 0 will share this file offset. Left at the end after the writes, it
    // would give the helper an immediate end of input.
    if (::lseek(fd.get(), 0, SEEK_SET) != 0) {
        throw ChildProcessError("cannot make its input: " + reason(errno));
    }
    return fd;
}

} // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           std::string_view input) {
    FileDescriptor in = memoryFileOf(input);
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        throw ChildProcessError("cannot make its output: " + reason(errno));
    }
    FileDescriptor readEnd(ends[0]);
    // Closed here when the constructor returns. The pipe reports its end only once no process
    // holds a write end, so a copy kept open here would stop read() from ever returning true.
    FileDescriptor writeEnd(ends[1]);

    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // argv points into the strings of `words`, which therefore must not change or go away before
    // the spawn.
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order. dup2 leaves the copies without close-on-exec, so
    // 0 and 1 survive the exec; closing from 3 upwards has to come after them, as their sources
    // are closed by it.
    posix_spawn_file_actions_adddup2(&actions, in.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number instead of setting errno.
    if (spawned != 0) {
        throw ChildProcessError(program + ": " + reason(spawned));
    }
    // Only a successful spawn sets the members. A throw before this runs no destructor of this
    // class, and the local FileDescriptors close the pipe.
    pid_ = pid;
    fd_ = readEnd.release();
    ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
}

ChildProcess::~ChildProcess() {
    kill();
}

void ChildProcess::reap() {
    if (pid_ > 0) {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        status_ = status;
        // Once reaped, the process id may be given to another process, so it is forgotten before
        // anything could signal it or wait for it again.
        pid_ = -1;
    }
}

void ChildProcess::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        reap();
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

bool ChildProcess::read(std::string& into) {
    if (fd_ < 0) {
        return true;
    }
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n > 0) {
            into.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return false;
        }
        // The end of its output (or an error reading it, which ends it the same way).
        ::close(fd_);
        fd_ = -1;
        // Fills status_ before true is returned, as the caller reads it next.
        reap();
        return true;
    }
}

std::string ChildProcess::describe(int status) {
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const char* name = ::strsignal(signal);
        return "was ended by signal " + std::to_string(signal) +
               (name != nullptr ? std::string(" (") + name + ")" : std::string());
    }
    // waitpid without WUNTRACED reports only ended processes, so what no signal ended has exited.
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

bool ChildProcess::ranOutOfProcessorTime(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU;
}

void waitForInput(int fd, std::chrono::steady_clock::time_point deadline) {
    waitForAnyInput(std::vector<int>{fd}, deadline);
}

void waitForAnyInput(const std::vector<int>& fds, std::chrono::steady_clock::time_point deadline) {
    // Rounded up, so that 1.2 ms left waits 2 ms and not 1, which would wake before the deadline.
    // A deadline already past is clamped to 0 below, and the upper bound of 1 << 30 ms (about 12
    // days) keeps the value within poll's int.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    std::vector<pollfd> wanted;
    for (int fd : fds) {
        if (fd >= 0) {
            wanted.push_back(pollfd{fd, POLLIN, 0});
        }
    }
    ::poll(wanted.data(), wanted.size(), static_cast<int>(std::clamp<long long>(left, 0, 1 << 30)));
}

} // namespace molveran
