/*
 * Runs a program on the slave side of a pseudo-terminal and plays the terminal on the master side.
 * The constructor forks a process that becomes the job-control shell, and that process forks the
 * program and sends its id back through a pipe. pump() does the terminal's work: it sends answers
 * that are due, feeds what the program wrote to the screen model and to output_, and carries out
 * size requests. The waiting methods are loops around pump(), so the program's output is drained
 * and its queries are answered while a test is inside one of these calls.
 */
#include "support/PtyProgram.h"

#include "support/ProcessFigures.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace molveran::test {

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Fields of /proc/PID/stat after the command name.
std::vector<std::string> statFields(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    // The name may itself hold parentheses, so the last one ends it: "42 (a) b) S 1" gives the
    // fields "S" and "1". A process that is gone gives an empty text and so an empty list.
    auto close = all.rfind(')');
    if (close == std::string::npos) {
        return fields;
    }
    std::istringstream rest(all.substr(close + 2));
    std::string f;
    while (rest >> f) {
        fields.push_back(f);
    }
    return fields;
}

// The "shell": owns the terminal, runs the program as a foreground job, and mirrors its end.
[[noreturn]] void runShell(int slave, const char* path, char* const argv[], char* const envp[],
                           int pidPipe) {
    // TIOCSCTTY needs a session leader without a controlling terminal, which setsid() makes of
    // this freshly forked process.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, 0);
    dup2(slave, 1);
    dup2(slave, 2);
    if (slave > 2) {
        close(slave);
    }
    // Once the program's group has the foreground, the shell is a background process, and its
    // tcsetpgrp() calls would stop it with SIGTTOU if that were not ignored.
    signal(SIGTTOU, SIG_IGN);
    signal(SIGTTIN, SIG_IGN);
    signal(SIGTSTP, SIG_IGN);
    // Blocked before the fork so that a resume() arriving before sigwait() stays pending;
    // unblocked, SIGUSR1 would by default end the shell.
    sigset_t resume;
    sigset_t old;
    sigemptyset(&resume);
    sigaddset(&resume, SIGUSR1);
    sigprocmask(SIG_BLOCK, &resume, &old);

    pid_t child = fork();
    if (child == 0) {
        // Both sides of the fork set the group and the foreground, so it does not matter which
        // runs first. Here it must come before SIGTTOU gets its default action back, since the new
        // group is still in the background.
        setpgid(0, 0);
        tcsetpgrp(0, getpid());
        signal(SIGTTOU, SIG_DFL);
        signal(SIGTTIN, SIG_DFL);
        signal(SIGTSTP, SIG_DFL);
        // Ignored signals and the signal mask survive execve(), so without these resets the
        // program could not be stopped by Ctrl+Z and would start with SIGUSR1 blocked.
        sigprocmask(SIG_SETMASK, &old, nullptr);
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        close(pidPipe);
        execve(path, argv, envp);
        // The status shells use for a command that could not be started; it reaches waitForExit()
        // like an exit status of the program.
        _exit(127);
    }
    setpgid(child, child);
    tcsetpgrp(0, child);
    // Sent only after the group and the foreground are set, so the constructor does not return
    // before typed control keys reach the program's group. The execve() may still be to come.
    [[maybe_unused]] ssize_t n = write(pidPipe, &child, sizeof child);
    close(pidPipe);
    for (;;) {
        int status = 0;
        // WUNTRACED makes waitpid() report a stop as well as an end; without it Ctrl+Z would leave
        // the shell waiting here with the terminal not taken back.
        if (waitpid(child, &status, WUNTRACED) < 0) {
            if (errno == EINTR) {
                continue;
            }
            _exit(126);
        }
        if (WIFSTOPPED(status)) {
            tcsetpgrp(0, getpgrp()); // the shell takes the terminal back
            int sig = 0;
            sigwait(&resume, &sig);
            // The terminal is handed over before SIGCONT, or the program could wake in the
            // background and be stopped again at its first read. The negative id continues its
            // whole group.
            tcsetpgrp(0, child);
            kill(-child, SIGCONT);
            continue;
        }
        if (WIFEXITED(status)) {
            _exit(WEXITSTATUS(status));
        }
        if (WIFSIGNALED(status)) {
            // For example, a program ended by SIGTERM (15) makes the shell exit with 143.
            _exit(128 + WTERMSIG(status));
        }
    }
}

} // namespace

bool sameSettings(const termios& a, const termios& b) {
    // Compared member by member, as a comparison of the whole structures would also take in
    // padding bytes.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

namespace {

// The options with the words after argv[0] as the program's arguments.
PtyProgram::Options withArguments(PtyProgram::Options options,
                                  const std::vector<std::string>& argv) {
    // The guard keeps an empty list from being stepped past its end: the delegating constructor's
    // at(0) throws for such a list, but this call may be evaluated before it.
    options.arguments.assign(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
    return options;
}

} // namespace

PtyProgram::PtyProgram(const std::vector<std::string>& argv, Options options)
    : PtyProgram(argv.at(0), withArguments(std::move(options), argv)) {}

PtyProgram::PtyProgram(const std::string& program, Options options)
    : screen_(options.rows, options.columns), honourSizeRequests_(options.honourSizeRequests),
      answers_(options.answers), pixelWidth_(options.pixelWidth),
      pixelHeight_(options.pixelHeight) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(options.rows);
    ws.ws_col = static_cast<unsigned short>(options.columns);
    ws.ws_xpixel = static_cast<unsigned short>(options.pixelWidth);
    ws.ws_ypixel = static_cast<unsigned short>(options.pixelHeight);
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) {
        fail("openpty");
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(slave_, F_SETFD, FD_CLOEXEC);
    // Taken before the fork, so nothing the program does can be in it. slave_ stays open in this
    // process, which lets settingsNow() and unreadInput() work after the program has ended.
    tcgetattr(slave_, &before_);

    // execve() gets this list alone, so nothing of the test's own environment reaches the program.
    std::vector<std::string> env = options.environment;
    // A UTF-8 locale, as the terminal emulator reads UTF-8, unless the test chooses one.
    if (std::none_of(env.begin(), env.end(), [](const std::string& e) {
            return e.starts_with("LANG=") || e.starts_with("LC_ALL=") || e.starts_with("LC_CTYPE=");
        })) {
        env.push_back("LANG=C.UTF-8");
    }
    env.push_back("PATH=/usr/bin:/bin");
    env.push_back("HOME=/");
    std::vector<char*> envp;
    // The pointers lead into the strings of env, which must not grow or change from here until
    // execve().
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::string path = program;
    std::vector<std::string> arguments = options.arguments;
    std::vector<char*> argv = {path.data()};
    for (std::string& a : arguments) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    int pidPipe[2];
    if (pipe2(pidPipe, O_CLOEXEC) != 0) {
        fail("pipe");
    }
    // Taken before the fork, so times measured from started() include the start of the process.
    started_ = Clock::now();
    lastOutput_ = started_;
    shell_ = fork();
    if (shell_ < 0) {
        fail("fork");
    }
    if (shell_ == 0) {
        // A copy of the master left open in the shell would keep hangUp() from closing the
        // terminal's side for good.
        close(master_);
        close(pidPipe[0]);
        // The slave was opened close-on-exec; the shell's copies on 0, 1 and 2 are not.
        runShell(slave_, path.c_str(), argv.data(), envp.data(), pidPipe[1]);
    }
    // With the write end closed here, the read below meets the end of the pipe instead of waiting
    // for ever if the child ends without sending an id.
    close(pidPipe[1]);
    if (read(pidPipe[0], &program_, sizeof program_) != sizeof program_) {
        close(pidPipe[0]);
        fail("starting the program");
    }
    close(pidPipe[0]);
    // With a non-blocking master, type() gets EAGAIN when the terminal's input is full and can
    // read the program's output meanwhile.
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProgram::~PtyProgram() {
    // A set status_ means the shell has been reaped, and its id may by then belong to another
    // process, so no signal is sent. Otherwise the program's group goes first, and the shell is
    // reaped so that no zombie is left.
    if (!status_) {
        kill(-program_, SIGKILL);
        kill(program_, SIGKILL);
        kill(shell_, SIGKILL);
        int st = 0;
        waitpid(shell_, &st, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
    close(slave_);
}

void PtyProgram::hangUp() {
    close(master_);
    // poll() ignores a negative descriptor, so pump() and waitForExit() still pass the time after
    // a hang-up, and the destructor does not close the master twice.
    master_ = -1;
}

void PtyProgram::type(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(master_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                // The program may itself be blocked writing output; draining that lets it get back
                // to reading its input.
                pump(std::chrono::milliseconds(5));
                continue;
            }
            fail("typing");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PtyProgram::queueAnswer(std::chrono::steady_clock::time_point due, const std::string& bytes) {
    const auto gap = answers_->gapAfterEscape;
    // Only the first answer that can be split is: with a gap of 50 ms, "\x1b[?1;2c" becomes ESC at
    // the due time and "[?1;2c" 50 ms later. Later answers queue behind both parts, even with an
    // earlier due time.
    if (gap.count() > 0 && !gapped_ && bytes.size() > 1 && bytes[0] == '\x1b') {
        gapped_ = true;
        pending_.push_back({due, bytes.substr(0, 1)});
        pending_.push_back({due + gap, bytes.substr(1)});
        return;
    }
    pending_.push_back({due, bytes});
}

void PtyProgram::answerQueries(std::string_view chunk) {
    output_ += chunk;
    if (!answers_) {
        return;
    }
    // The queries in the order the program sent them, each answered once; a query cut off at
    // the end of the output waits for the rest.
    auto due = Clock::now() + answers_->delay;
    for (;;) {
        std::size_t esc = output_.find('\x1b', scanned_);
        if (esc == std::string::npos) {
            scanned_ = output_.size();
            return;
        }
        std::string_view rest = std::string_view(output_).substr(esc);
        // DA1 is three bytes and may end the output: the program waits for its answer.
        if (rest.size() < 4 && !rest.starts_with("\x1b[c")) {
            scanned_ = esc;
            return;
        }
        std::size_t used = 1;
        if (rest.starts_with("\x1b[c")) {
            ++daQueries_;
            queueAnswer(due, answers_->deviceAttributes);
            used = 3;
        } else if (rest.starts_with("\x1b[?2;1S")) {
            if (!answers_->sixelGeometry.empty()) {
                queueAnswer(due, answers_->sixelGeometry);
            }
            used = 7;
        } else if (rest.starts_with("\x1b[16t")) {
            if (!answers_->cellSize.empty()) {
                queueAnswer(due, answers_->cellSize);
            }
            used = 5;
        } else if (rest.starts_with("\x1b[>0q")) {
            if (!answers_->version.empty()) {
                queueAnswer(due, answers_->version);
            }
            used = 5;
        } else if (rest.starts_with("\x1b_G")) {
            std::size_t end = rest.find("\x1b\\");
            if (end == std::string_view::npos) {
                // The search starts again from this ESC when the next chunk has been added.
                scanned_ = esc;
                return;
            }
            std::string_view command = rest.substr(0, end);
            std::size_t semicolon = command.find(';');
            if (command.substr(0, semicolon).find("a=q") != std::string_view::npos &&
                !answers_->kitty.empty()) {
                queueAnswer(due, answers_->kitty);
            }
            // Steps over the whole command with its two-byte terminator, so nothing in the payload
            // is taken for a query.
            used = end + 2;
        }
        scanned_ = esc + used;
    }
}

void PtyProgram::sendDueAnswers() {
    auto now = Clock::now();
    while (!pending_.empty() && pending_.front().due <= now) {
        std::string bytes = std::move(pending_.front().bytes);
        // Removed before it is typed, because type() may call pump(), which comes back here and
        // would send the same entry again.
        pending_.erase(pending_.begin());
        type(bytes);
    }
}

void PtyProgram::pump(std::chrono::milliseconds time) {
    auto until = Clock::now() + time;
    for (;;) {
        sendDueAnswers();
        auto wake = until;
        if (!pending_.empty() && pending_.front().due < wake) {
            wake = pending_.front().due; // the next scripted answer
        }
        // Rounded up, since 0.4 ms cut down to 0 would make the loop spin until the time is over.
        // A negative value would make poll() wait without limit, hence the lower bound of 0.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now());
        pollfd p{master_, POLLIN, 0};
        int r = poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
        if (r > 0 && (p.revents & POLLIN) != 0) {
            char buffer[8192];
            ssize_t n = read(master_, buffer, sizeof buffer);
            if (n > 0) {
                lastOutput_ = Clock::now();
                std::string_view chunk(buffer, static_cast<std::size_t>(n));
                screen_.write(chunk);
                // Taken even when the answers are scripted; libvterm's own reply is then dropped,
                // so the program does not get two.
                std::string reply = screen_.takeOutput();
                if (answers_) {
                    answerQueries(chunk);
                    sendDueAnswers();
                } else {
                    output_ += chunk;
                    if (!reply.empty()) {
                        type(reply);
                    }
                }
                if (honourSizeRequests_) {
                    recent_ += chunk;
                    static const std::regex request("\x1b\\[8;([0-9]+);([0-9]+)t");
                    std::smatch m;
                    while (std::regex_search(recent_, m, request)) {
                        int rows = std::stoi(m[1]);
                        int columns = std::stoi(m[2]);
                        // The numbers are read first because the match refers into recent_, which
                        // the erase changes. Cutting the request out keeps it from being carried
                        // out twice.
                        recent_.erase(0, static_cast<std::size_t>(m.position(0) + m.length(0)));
                        resize(rows, columns);
                    }
                    // 32 bytes are ample for the start of a split request: "\x1b[8;50;132t" has
                    // 11.
                    if (recent_.size() > 32) {
                        recent_.erase(0, recent_.size() - 32);
                    }
                }
                // Skips the check of the time, so output that is already waiting is drained first
                // and steady output can hold pump() beyond its time.
                continue;
            }
        }
        if (Clock::now() >= until) {
            return;
        }
    }
}

// Waits up to 100 ms for the first bytes. It sends no answers and leaves scanned_ alone, so with
// scripted answers a query read here is found when pump() next reads something.
void PtyProgram::readSome(std::size_t bytes) {
    std::string buffer(bytes, '\0');
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, 100) > 0 && (p.revents & POLLIN) != 0) {
        const ssize_t n = read(master_, buffer.data(), buffer.size());
        if (n > 0) {
            const std::string_view chunk(buffer.data(), static_cast<std::size_t>(n));
            screen_.write(chunk);
            output_ += chunk;
        }
    }
}

bool PtyProgram::waitFor(const std::function<bool()>& condition,
                         std::chrono::milliseconds timeout) {
    auto until = Clock::now() + timeout;
    for (;;) {
        // Tested before the time, so the condition gets a check even with a timeout of 0 and one
        // more after the last pump().
        if (condition()) {
            return true;
        }
        if (Clock::now() >= until) {
            return false;
        }
        pump(std::chrono::milliseconds(10));
    }
}

std::string PtyProgram::screenText() {
    std::string s;
    for (int r = 0; r < screen_.rows(); ++r) {
        // The line break after each row means that a searched text without one matches only within
        // a single row.
        s += screen_.text(r) + "\n";
    }
    return s;
}

bool PtyProgram::shows(std::string_view text) {
    return screenText().find(text) != std::string::npos;
}

void PtyProgram::waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    auto until = Clock::now() + timeout;
    while (Clock::now() < until) {
        std::size_t before = output_.size();
        pump(quiet);
        // output_ only grows, so an equal size means nothing arrived. The caller is not told
        // whether quiet or the timeout ended the wait.
        if (output_.size() == before) {
            return;
        }
    }
}

bool PtyProgram::waitForText(std::string_view text, std::chrono::milliseconds timeout) {
    return waitFor([&] { return screenText().find(text) != std::string::npos; }, timeout);
}

void PtyProgram::resize(int rows, int columns) {
    int width = 0;
    int height = 0;
    if (pixelWidth_ > 0 && pixelHeight_ > 0) {
        // The same cells, more of them.
        width = pixelWidth_ / std::max(1, screen_.columns()) * columns;
        // Dividing first gives whole pixels per cell: 400 pixels over 25 rows are 16 each, so 40
        // rows make 640.
        height = pixelHeight_ / std::max(1, screen_.rows()) * rows;
    }
    resize(rows, columns, width, height);
}

void PtyProgram::resize(int rows, int columns, int pixelWidth, int pixelHeight) {
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_xpixel = static_cast<unsigned short>(pixelWidth);
    ws.ws_ypixel = static_cast<unsigned short>(pixelHeight);
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    // The model changes size before the program hears of it, so what it draws in response is read
    // at the new size.
    screen_.resize(rows, columns);
    ioctl(master_, TIOCSWINSZ, &ws); // the kernel sends SIGWINCH to the foreground group
}

void PtyProgram::answerCellSizeWith(std::string bytes) {
    if (answers_) {
        // Answers already queued keep their old bytes, and an empty string leaves later queries
        // unanswered.
        answers_->cellSize = std::move(bytes);
    }
}

std::string PtyProgram::unreadInput() {
    const int flags = fcntl(slave_, F_GETFL);
    // Without this the last read would wait for more input. The flags belong to the open terminal
    // that the shell's and the program's standard streams share, so they are put back afterwards.
    // The bytes read are consumed.
    fcntl(slave_, F_SETFL, flags | O_NONBLOCK);
    std::string unread;
    char buffer[256];
    ssize_t n;
    while ((n = read(slave_, buffer, sizeof buffer)) > 0) {
        unread.append(buffer, static_cast<std::size_t>(n));
    }
    fcntl(slave_, F_SETFL, flags);
    return unread;
}

void PtyProgram::signal(int sig) {
    // Goes to the program's process alone, whereas a control key typed at the terminal signals its
    // whole foreground group.
    kill(program_, sig);
}

bool PtyProgram::stopped() {
    auto f = statFields(program_);
    // The first field after the name is the state, "T" for stopped by a signal; a process that is
    // gone counts as not stopped.
    return !f.empty() && f[0] == "T";
}

void PtyProgram::resume() {
    // Sent to the shell, which must hand over the terminal before it continues the program. If the
    // program is not stopped, the signal stays pending and ends its next stop at once.
    kill(shell_, SIGUSR1);
}

std::optional<int> PtyProgram::waitForExit(std::chrono::milliseconds timeout) {
    auto until = Clock::now() + timeout;
    while (!status_) {
        int st = 0;
        pid_t r = waitpid(shell_, &st, WNOHANG);
        if (r == shell_) {
            // The shell already exits with 128 + the signal for the program; the second case
            // covers a signal that ended the shell itself. Keeping the result lets later calls
            // return it without waiting for a reaped process.
            status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
            break;
        }
        if (Clock::now() >= until) {
            return std::nullopt;
        }
        // Reading goes on during the wait, or a program with much left to write could block on a
        // full terminal and never end.
        pump(std::chrono::milliseconds(10));
    }
    pump(std::chrono::milliseconds(20)); // whatever it wrote last
    return status_;
}

termios PtyProgram::settingsNow() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
}

long PtyProgram::cpuTicks() const {
    auto f = statFields(program_);
    // utime and stime are fields 14 and 15 of the whole line, 12 and 13 after the name.
    if (f.size() < 13) {
        return -1;
    }
    return std::stol(f[11]) + std::stol(f[12]);
}

double PtyProgram::cpuSeconds() const {
    // Must be asked while the program runs: once its /proc entry is gone the sample stays at zero.
    return sampleProcess(program_).cpuSeconds();
}

std::size_t PtyProgram::peakResidentBytes() const {
    return sampleProcess(program_).peakResidentBytes;
}

} // namespace molveran::test
