/*
 * Forks a program onto a pseudo-terminal and keeps both its raw output and the screen that output
 * makes. Output is read in one place, the loop in waitFor, which pump, waitQuiet, type and
 * waitForExit all reach. That loop feeds libvterm and sends its replies back through type, so type
 * and waitFor can call each other. The screen and byte counts therefore move only while one of
 * these calls runs.
 */
#include "PtyRun.h"

#include "platform/Cp437.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace molveran::measure {

PtyRun::PtyRun(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               int rows, int columns) {
    vt_ = vterm_new(rows, columns);
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &PtyRun::onProperty;
    // libvterm keeps the pointers to callbacks_ and to this object, so neither may move while vt_
    // lives.
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(vt_, &PtyRun::onOutput, this);

    std::vector<std::string> args = argv;
    std::vector<char*> cargv;
    // The pointers lead into these local copies, which must stay unchanged until execve.
    for (auto& a : args) {
        cargv.push_back(a.data());
    }
    cargv.push_back(nullptr);
    std::vector<std::string> env = environment;
    std::vector<char*> cenv;
    for (auto& e : env) {
        cenv.push_back(e.data());
    }
    cenv.push_back(nullptr);

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    started_ = Clock::now();
    lastOutput_ = started_;
    pid_ = forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ < 0) {
        throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
    }
    if (pid_ == 0) {
        // execve searches no PATH, so argv[0] must be a path. If it fails, _exit ends the child
        // without running the parent's exit handlers, and waitForExit reports 127.
        execve(cargv[0], cargv.data(), cenv.data());
        _exit(127);
    }
    // A blocking write could hang for good with the program itself stuck on output nobody reads;
    // non-blocking, type gets EAGAIN and reads instead.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyRun::~PtyRun() {
    // Once status_ is set the process has been reaped and its pid may belong to another.
    if (!status_) {
        kill(pid_, SIGKILL);
        int st = 0;
        waitpid(pid_, &st, 0);
    }
    close(master_);
    vterm_free(vt_);
}

void PtyRun::type(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                pump(std::chrono::milliseconds(1));
                continue;
            }
            throw std::runtime_error(std::string("typing: ") + std::strerror(errno));
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PtyRun::pump(std::chrono::milliseconds time) {
    waitFor([] { return false; }, time);
}

bool PtyRun::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    auto until = Clock::now() + timeout;
    for (;;) {
        if (condition()) {
            return true;
        }
        // Rounded up: 0.4 ms left polls for 1 ms, where truncation would give 0 and end the wait
        // early.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd p{master_, POLLIN, 0};
        // POLLIN is looked at before a hang-up, so bytes still queued when the program ends are
        // read first.
        if (poll(&p, 1, static_cast<int>(left)) <= 0 || (p.revents & POLLIN) == 0) {
            if ((p.revents & (POLLHUP | POLLERR)) != 0) {
                // The program is gone; nothing more will come.
                return condition();
            }
            continue;
        }
        char buffer[65536];
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            continue;
        }
        if (n <= 0) {
            return condition(); // the terminal's other side is closed: the program is gone
        }
        lastOutput_ = Clock::now();
        output_.append(buffer, static_cast<std::size_t>(n));
        vterm_input_write(vt_, buffer, static_cast<std::size_t>(n));
        vterm_screen_flush_damage(screen_);
        if (!replies_.empty()) {
            std::string r;
            // Emptied before sending, as type may pump and come back here, which would send the
            // same replies twice.
            r.swap(replies_);
            type(r); // the emulator's answers to queries
        }
    }
}

void PtyRun::waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    auto until = Clock::now() + timeout;
    while (Clock::now() < until) {
        std::size_t before = output_.size();
        // With 300 ms of quiet, a last byte 10 ms into one window costs the other 290 ms and a
        // further full window. The timeout is tested only between windows.
        pump(quiet);
        if (output_.size() == before) {
            return;
        }
    }
}

std::string PtyRun::row(int r) const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::string s;
    for (int c = 0; c < columns; ++c) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        // A cell never written holds 0 and becomes a space, so blanks at a row's end are kept.
        s += molveran::utf8(cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]));
    }
    return s;
}

std::string PtyRun::text() const {
    int rows = 0;
    int columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::string s;
    for (int r = 0; r < rows; ++r) {
        s += row(r) + "\n";
    }
    return s;
}

void PtyRun::resize(int rows, int columns) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    vterm_set_size(vt_, rows, columns);
    ioctl(master_, TIOCSWINSZ, &ws);
}

double PtyRun::cpuSeconds() const {
    // The first field of schedstat: nanoseconds on a processor, summed over the threads.
    std::ifstream in("/proc/" + std::to_string(pid_) + "/schedstat");
    unsigned long long ns = 0;
    in >> ns;
    return static_cast<double>(ns) * 1e-9;
}

std::size_t PtyRun::peakResidentBytes() const {
    std::ifstream in("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            // Skips the six characters of the label; a value of 5000 kB gives 5120000 bytes.
            std::istringstream s(line.substr(6));
            std::size_t kib = 0;
            s >> kib;
            return kib * 1024;
        }
    }
    return 0;
}

std::optional<int> PtyRun::waitForExit(std::chrono::milliseconds timeout) {
    auto until = Clock::now() + timeout;
    while (!status_) {
        int st = 0;
        if (waitpid(pid_, &st, WNOHANG) == pid_) {
            // An exit with 3 gives 3; death by SIGKILL (9) gives 137.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        if (Clock::now() >= until) {
            return std::nullopt;
        }
        // Keeps reading, since a program blocked on a full terminal would never get to exit.
        pump(std::chrono::milliseconds(5));
    }
    return status_;
}

int PtyRun::onProperty(VTermProp prop, VTermValue* val, void* user) {
    if (prop == VTERM_PROP_CURSORVISIBLE) {
        static_cast<PtyRun*>(user)->cursorVisible_ = val->boolean != 0;
    }
    return 1;
}

// Runs inside vterm_input_write, so it only stores the bytes; waitFor sends them after the parser
// has returned.
void PtyRun::onOutput(const char* s, size_t len, void* user) {
    static_cast<PtyRun*>(user)->replies_.append(s, len);
}

} // namespace molveran::measure
