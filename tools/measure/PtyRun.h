#pragma once

// A program in a pseudo-terminal of a given size, measured from outside: every byte it writes
// (with the time it arrived), the screen those bytes make (through libvterm), the processor
// time and peak memory the kernel has counted for it.

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>
#include <vterm.h>

namespace molveran::measure {

class PtyRun {
public:
    using Clock = std::chrono::steady_clock;

    // Starts argv[0] with exactly this environment.
    PtyRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
           int rows = 25, int columns = 80);
    ~PtyRun();
    PtyRun(const PtyRun&) = delete;
    PtyRun& operator=(const PtyRun&) = delete;

    Clock::time_point started() const { return started_; }
    pid_t pid() const { return pid_; }

    // Everything written so far, and how much.
    const std::string& output() const { return output_; }
    std::size_t bytes() const { return output_.size(); }

    void type(std::string_view bytes);
    // Reads output for this long.
    void pump(std::chrono::milliseconds time);
    // Reads until the condition holds (true) or the time is up (false). The condition is
    // tested after every read, so the time it first held is known to the read.
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Reads until nothing has arrived for `quiet`.
    void waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
    // When the last read that brought bytes happened.
    Clock::time_point lastOutput() const { return lastOutput_; }

    // The screen: one row's characters as UTF-8, all rows joined with line ends.
    std::string row(int r) const;
    std::string text() const;
    bool shows(std::string_view s) const { return text().find(s) != std::string::npos; }
    bool cursorVisible() const { return cursorVisible_; }

    void resize(int rows, int columns);

    // Processor time the kernel has charged the program (all its threads), in seconds.
    double cpuSeconds() const;
    // The program's peak resident set (VmHWM), in bytes.
    std::size_t peakResidentBytes() const;

    // Waits for the program to end; its exit status, or nullopt on time-out.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    static int onProperty(VTermProp prop, VTermValue* val, void* user);
    static void onOutput(const char* s, size_t len, void* user);

    int master_ = -1;
    pid_t pid_ = -1;
    Clock::time_point started_;
    Clock::time_point lastOutput_;
    std::string output_;
    std::string replies_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    bool cursorVisible_ = true;
    std::optional<int> status_;
};

} // namespace molveran::measure
