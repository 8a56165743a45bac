#pragma once

// What the kernel counts for a running process, read from /proc: its processor time and wake-ups
// over every thread, its resident memory and its threads. The pseudo-terminal harness and the
// window's figures both read a process so.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace molveran::test {

// One moment of a process.
struct ProcessSample {
    struct Task {
        unsigned long long runNs = 0; // on a processor (schedstat)
        long long switches = 0;       // voluntary and involuntary context switches
    };
    std::map<int, Task> tasks;    // the threads alive, by thread id
    unsigned long long ticks = 0; // utime + stime of the whole process, ended threads included
    std::size_t residentBytes = 0;
    std::size_t peakResidentBytes = 0;
    int threads = 0;

    // The processor time of the whole process: the threads alive to the nanosecond, or the
    // kernel's count for the whole process in clock ticks where that is more (a thread that
    // ended took its nanoseconds along; the ticks keep them).
    double cpuSeconds() const {
        unsigned long long ns = 0;
        for (const auto& [id, task] : tasks) {
            ns += task.runNs;
        }
        const double fromTicks =
            static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
        const double fromThreads = static_cast<double>(ns) * 1e-9;
        return fromThreads >= fromTicks ? fromThreads : fromTicks;
    }
};

inline ProcessSample sampleProcess(pid_t pid) {
    ProcessSample s;
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(process / "task", error)) {
        ProcessSample::Task t;
        std::ifstream schedstat(task.path() / "schedstat");
        if (!(schedstat >> t.runNs)) {
            continue; // ended meanwhile
        }
        std::ifstream status(task.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("voluntary_ctxt_switches:") ||
                line.starts_with("nonvoluntary_ctxt_switches:")) {
                t.switches += std::atoll(line.c_str() + line.find(':') + 1);
            }
        }
        s.tasks[std::atoi(task.path().filename().c_str())] = t;
    }
    std::ifstream statFile(process / "stat");
    std::string stat((std::istreambuf_iterator<char>(statFile)), std::istreambuf_iterator<char>());
    // The fields after the name, which is in parentheses and may hold anything.
    std::istringstream fields(stat.substr(stat.rfind(')') + 1));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14 || i == 15) {
            s.ticks += std::strtoull(field.c_str(), nullptr, 10);
        }
    }
    std::ifstream status(process / "status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("VmRSS:")) {
            s.residentBytes = std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
        } else if (line.starts_with("VmHWM:")) {
            s.peakResidentBytes = std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
        } else if (line.starts_with("Threads:")) {
            s.threads = std::atoi(line.c_str() + 8);
        }
    }
    return s;
}

} // namespace molveran::test
