// Every program answers --help and --version on standard output with status 0, and refuses an
// argument it does not know with one line on standard error and status 2, all without touching
// the terminal it was started from: its settings stay as they were and no control sequence
// reaches it.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Program {
    const char* name;
    const char* path;
};

// The programs of the package; a new program joins the list.
const std::vector<Program> programs = {
    {"molveran", MOLVERAN_PROGRAM},
    {"molveran-window", MOLVERAN_WINDOW_PROGRAM},
    {"molveran-snapshot", MOLVERAN_SNAPSHOT_PROGRAM},
    {"molveran-netlist", MOLVERAN_NETLIST_PROGRAM},
#ifdef MOLVERAN_CHECK_PROGRAM
    {"molveran-check", MOLVERAN_CHECK_PROGRAM},
#endif
};

struct TerminalRun {
    int status = -1;
    std::string terminal; // what the program wrote to the terminal (standard output)
    std::string errors;   // standard error
    termios before{};
    termios after{};
};

bool sameSettings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
           cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

// Runs the program with a pseudo-terminal as its controlling terminal, standard input and
// standard output, and a pipe as standard error.
TerminalRun runOnTerminal(const char* path, const std::vector<std::string>& args) {
    TerminalRun run;
    int master = -1;
    int slave = -1;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
        ADD_FAILURE() << "openpty: " << std::strerror(errno);
        return run;
    }
    int errPipe[2];
    if (pipe(errPipe) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return run;
    }
    tcgetattr(slave, &run.before);

    std::vector<std::string> words{path};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(errPipe[1], 2);
        close(master);
        close(slave);
        close(errPipe[0]);
        close(errPipe[1]);
        setenv("TERM", "xterm-256color", 1);
        execv(path, argv.data());
        _exit(127);
    }
    close(errPipe[1]);

    // Read both until the program has ended and every byte it wrote has come: standard error
    // to its end, and the terminal until it reports that no one holds its other side any more
    // (our own hold of it is given up once the program has ended), which it does only after
    // handing over what was written before. A busy machine may be slow at any of it: the
    // deadline is generous, and reached only by a program that does not end.
    bool ended = false;
    bool terminalDone = false;
    int waitStatus = 0;
    int errFd = errPipe[0];
    // The program's end as an event to wait for, where the system gives one (a pidfd).
    const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, child, 0));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!(ended && terminalDone && errFd < 0) && std::chrono::steady_clock::now() < deadline) {
        pollfd fds[3] = {{terminalDone ? -1 : master, POLLIN, 0},
                         {errFd, POLLIN, 0},
                         {ended ? -1 : exitFd, POLLIN, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Without a pidfd the end is looked for every 10 ms.
        int timeout = static_cast<int>(std::max<long long>(0, left.count()));
        if (exitFd < 0 && !ended) {
            timeout = std::min(timeout, 10);
        }
        int ready = poll(fds, 3, timeout);
        char buffer[4096];
        if (ready > 0 && fds[0].revents != 0) {
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) {
                run.terminal.append(buffer, static_cast<std::size_t>(n));
            } else if (ended) {
                terminalDone = true; // EIO: everything written has been read
            }
        }
        if (ready > 0 && fds[1].revents != 0) {
            ssize_t n = read(errFd, buffer, sizeof buffer);
            if (n > 0) {
                run.errors.append(buffer, static_cast<std::size_t>(n));
            } else {
                errFd = -1; // the end of standard error: poll ignores it from now on
            }
        }
        if (!ended && waitpid(child, &waitStatus, WNOHANG) == child) {
            ended = true;
            tcgetattr(slave, &run.after);
            close(slave);
            slave = -1;
        }
    }
    if (exitFd >= 0) {
        close(exitFd);
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &waitStatus, 0);
        ADD_FAILURE() << path << " did not end within a minute";
    } else if (!terminalDone || errFd >= 0) {
        ADD_FAILURE() << path << ": its output did not end within a minute";
    }
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    if (slave >= 0) {
        tcgetattr(slave, &run.after);
        close(slave);
    }
    close(master);
    close(errPipe[0]);
    return run;
}

struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* firstWords; // the beginning of the output: on the terminal, or on standard error
    bool onErrors;
};

std::string expand(const char* text, const Program& p) {
    std::string s = text;
    for (std::size_t at; (at = s.find("NAME")) != std::string::npos;) {
        s.replace(at, 4, p.name);
    }
    return s;
}

const std::vector<Case> cases = {
    {"Help", {"--help"}, 0, "usage: NAME", false},
    {"ShortHelp", {"-h"}, 0, "usage: NAME", false},
    {"Version", {"--version"}, 0, "NAME (molveran) " MOLVERAN_VERSION "\r\n", false},
    {"UnknownOption", {"--no-such-option"}, 2, "NAME: ", true},
};

TEST(StandardOptions, EveryProgramAnswersWithoutTouchingTheTerminal) {
    for (const Program& p : programs) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(p.name) + " " + c.name);
            TerminalRun run = runOnTerminal(p.path, c.args);
            EXPECT_EQ(run.status, c.status) << run.terminal << run.errors;
            EXPECT_TRUE(sameSettings(run.before, run.after));
            EXPECT_EQ(run.terminal.find('\x1b'), std::string::npos) << run.terminal;
            const std::string& shown = c.onErrors ? run.errors : run.terminal;
            EXPECT_EQ(shown.rfind(expand(c.firstWords, p), 0), 0u) << shown;
            if (c.onErrors) {
                // One line that says what was wrong and where to look.
                EXPECT_EQ(run.terminal, "");
                EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 1) << shown;
                EXPECT_NE(shown.find(c.args[0]), std::string::npos) << shown;
                EXPECT_NE(shown.find(std::string(p.name) + " --help"), std::string::npos) << shown;
            } else {
                EXPECT_EQ(run.errors, "");
            }
        }
    }
}

TEST(StandardOptions, APictureModeThatDoesNotExistIsRefusedBeforeTheTerminalIsTouched) {
    for (const char* argument : {"--picture=sixels", "--picture=", "--picture"}) {
        SCOPED_TRACE(argument);
        TerminalRun run = runOnTerminal(MOLVERAN_PROGRAM, {argument});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.terminal, "");
        EXPECT_TRUE(sameSettings(run.before, run.after));
        EXPECT_EQ(run.errors.rfind("molveran: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find("molveran --help"), std::string::npos) << run.errors;
    }
    // Named in the help, with every mode.
    TerminalRun help = runOnTerminal(MOLVERAN_PROGRAM, {"--help"});
    EXPECT_NE(help.terminal.find("--picture=auto|sixel|kitty|iterm2|cells"), std::string::npos);
}

} // namespace
