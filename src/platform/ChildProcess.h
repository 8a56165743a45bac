#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

struct ChildProcessError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A helper program run as a child process: its standard input holds the bytes given (a memory
// file, so that no input is too long to hand over without waiting), its standard output is a
// pipe that this side reads without blocking, its standard error is /dev/null. It gets no other
// descriptor of this process, starts with every signal at its default and none blocked, and
// runs in a process group of its own, so that a Ctrl+C at the terminal reaches this process
// and not the helper. SIGCHLD is left alone: the end of the helper's output says it has ended,
// and it is reaped then by its own process id.
class ChildProcess {
public:
    // Starts `program` (a path) with the arguments; throws ChildProcessError with the reason.
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                 std::string_view input);
    // Kills the helper if it still runs, and reaps it.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The descriptor of its output, to poll for POLLIN; -1 once its output has ended.
    int fd() const { return fd_; }

    // Appends what its output holds now to `into`, without blocking; true once the output has
    // ended and the helper has been reaped (status() then says how it ended).
    bool read(std::string& into);
    int status() const { return status_; }

    // Kills the helper (SIGKILL) and reaps it.
    void kill();

    // How a helper ended, for a message: "ended with status 1", "was ended by signal 9
    // (Killed)".
    static std::string describe(int status);
    // It was ended for using more processor time than its limit (SIGXCPU).
    static bool ranOutOfProcessorTime(int status);

private:
    void reap();

    int pid_ = -1;
    int fd_ = -1;
    int status_ = 0;
};

// Waits until fd has something to read, or until the deadline (fd -1: the deadline alone).
void waitForInput(int fd, std::chrono::steady_clock::time_point deadline);
// Waits until one of the descriptors has something to read, or until the deadline; those of
// -1 are left out.
void waitForAnyInput(const std::vector<int>& fds, std::chrono::steady_clock::time_point deadline);

} // namespace molveran
