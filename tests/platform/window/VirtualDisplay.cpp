/*
 * Runs programs as children of the test, and works an X display through Xlib and xdotool. Children
 * start in spawn, which sets up their environment and descriptors; ChildProcess then keeps the pid
 * until it is reaped, while runCommand reads the output and waits for the end itself. A
 * VirtualDisplay starts Xvfb or takes a display by name, then opens one Xlib connection; a step
 * that fails leaves its reason in problem_. The methods that read or close windows use that
 * connection, so they need a display that connected.
 */
#include "VirtualDisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace molveran::test {

namespace {

using namespace std::chrono_literals;

// The test's environment with these changes: NAME=value sets, NAME alone removes.
std::vector<std::string> environmentWith(const std::vector<std::string>& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        env.emplace_back(*e);
    }
    // Applied in order, so a later change to the same name wins. The "=" in the prefix keeps PATH
    // from also removing a variable called PATH_X.
    for (const std::string& change : changes) {
        std::string name = change.substr(0, change.find('='));
        std::erase_if(env, [&](const std::string& e) { return e.starts_with(name + "="); });
        if (change.find('=') != std::string::npos) {
            env.push_back(change);
        }
    }
    return env;
}

// The result points into the strings themselves, so they must stay alive and unchanged until
// execve has used it. The null at the end is how execve finds the end of the list.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (std::string& s : strings) {
        p.push_back(s.data());
    }
    p.push_back(nullptr);
    return p;
}

// Starts a program with its standard output into outFd (or /dev/null) and its standard error
// into errorFile (or /dev/null); extraFd, when given, stays open in the child as descriptor 3.
pid_t spawn(std::vector<std::string> arguments, const std::vector<std::string>& environment,
            int outFd, const std::string& errorFile, int extraFd = -1) {
    // Built before the fork: if the test has other threads, one may hold the allocator's lock at
    // that moment, and a child that allocated memory would wait for it for ever.
    std::vector<std::string> env = environmentWith(environment);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(env);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(outFd >= 0 ? outFd : null, 1);
        int err =
            errorFile.empty() ? null : open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err >= 0 ? err : null, 2);
        // Comes after 0 to 2 are in place: a descriptor opened above, or outFd, may itself be
        // number 3, and dup2 replaces it.
        if (extraFd >= 0) {
            dup2(extraFd, 3);
        }
        // Nothing else of the test's: a pipe held open here would keep a reader waiting.
        close_range(extraFd >= 0 ? 4 : 3, ~0U, 0);
        // Its own process group, so that nothing typed at the test's terminal reaches it, and
        // ended with the test however the test ends.
        setpgid(0, 0);
        // The setting outlives the execve. The kernel ties it to the thread that forked, so a
        // child started from a short-lived thread ends with that thread.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit leaves the test's exit handlers and its copied,
        // unflushed output buffers alone, which exit would run and write a second time.
        _exit(127);
    }
    return pid;
}

// The full path of a program found on PATH, or the name as it stands when it holds a slash.
std::string resolve(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // "<=" so that an empty last entry still counts: for "/a:" the second round starts at 3, the
    // length, and gives an empty directory, which means the current one.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return name;
}

// An X error (a window gone, or a picture asked of a part off the screen) leaves the request
// without its answer rather than ending the test.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

// As a shell reports it: exit code 3 gives 3, an end by SIGKILL (9) gives 137.
int statusOf(int wstatus) {
    return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

} // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment,
                           const std::string& errorFile) {
    std::vector<std::string> args = arguments;
    // execve does not search PATH, so the name is resolved first. The list must hold at least the
    // program.
    args[0] = resolve(args[0]);
    pid_ = spawn(args, environment, -1, errorFile);
}

ChildProcess::~ChildProcess() {
    // Once the status is known the child has been reaped and its pid may belong to another
    // process, so it must not be signalled. Otherwise the kill comes first, so that the wait after
    // it ends.
    if (pid_ > 0 && !status_) {
        kill(pid_, SIGKILL);
        int wstatus = 0;
        waitpid(pid_, &wstatus, 0);
    }
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds within) {
    auto until = std::chrono::steady_clock::now() + within;
    // The end as an event to wait for, where the system gives one (a pidfd); else it is looked
    // for every 10 ms.
    const int exitFd = status_ ? -1 : static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    // The child is looked at before the clock, so a wait of zero still notices one that has
    // already ended. A status found earlier is returned again without another waitpid, which could
    // no longer succeed.
    while (!status_) {
        int wstatus = 0;
        pid_t r = waitpid(pid_, &wstatus, WNOHANG);
        if (r == pid_) {
            status_ = statusOf(wstatus);
            break;
        }
        auto now = std::chrono::steady_clock::now();
        if (now >= until) {
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
        if (exitFd >= 0) {
            pollfd p{exitFd, POLLIN, 0};
            // The cast rounds down: with 0.4 ms left it gives 0, and poll would return at once,
            // over and over. One more millisecond makes it sleep past the deadline.
            poll(&p, 1, static_cast<int>(left.count()) + 1);
        } else {
            std::this_thread::sleep_for(std::min<std::chrono::milliseconds>(left, 10ms));
        }
    }
    if (exitFd >= 0) {
        close(exitFd);
    }
    // Empty when the child was still running at the deadline; the call may then be repeated.
    return status_;
}

int runCommand(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, std::string* output) {
    int fds[2];
    if (pipe(fds) != 0) {
        return -1;
    }
    std::vector<std::string> args = arguments;
    args[0] = resolve(args[0]);
    pid_t pid = spawn(args, environment, fds[1], {});
    // The test's own copy of the writing end has to go, or read would never report the end of the
    // output.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    // Read to the end before waiting: a child with more output than the pipe holds would block in
    // its write, and a waitpid placed first would never return.
    for (;;) {
        ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    if (output != nullptr) {
        *output = out;
    }
    return statusOf(wstatus);
}

bool programExists(const std::string& name) {
    return access(resolve(name).c_str(), X_OK) == 0;
}

// Uses a display that is already running: no server is started, and its keyboard map is left as it
// is.
VirtualDisplay::VirtualDisplay(const Existing& existing) : name_(existing.name) {
    if (!programExists("xdotool")) {
        problem_ = "xdotool is not installed";
        return;
    }
    connect();
}

VirtualDisplay::VirtualDisplay(const std::string& screen) {
    if (!programExists("Xvfb")) {
        problem_ = "Xvfb is not installed";
        return;
    }
    if (!programExists("xdotool")) {
        problem_ = "xdotool is not installed";
        return;
    }
    // Xvfb picks a free display number itself and writes it to descriptor 3 when it is ready.
    int fds[2];
    if (pipe(fds) != 0) {
        problem_ = "no pipe for Xvfb";
        return;
    }
    std::vector<std::string> args = {resolve("Xvfb"), "-displayfd", "3",   "-screen", "0",
                                     screen,          "-nolisten",  "tcp", "-noreset"};
    pid_t pid = spawn(args, {}, -1, {}, fds[1]);
    // With this copy closed, an Xvfb that ends early makes read return 0, and the loop below stops
    // without using up its time.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // A busy machine may take its time.
    auto until = std::chrono::steady_clock::now() + 60s;
    // The number may come in pieces, so only the newline shows that it is whole. The short polls
    // let the deadline be checked in between.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < until) {
        if (poll(&p, 1, 100) > 0) {
            char c[16];
            ssize_t n = read(fds[0], c, sizeof c);
            if (n <= 0) {
                break;
            }
            number.append(c, static_cast<std::size_t>(n));
        }
    }
    close(fds[0]);
    // Handed over before the number is checked, so that server_ holds the process on the failing
    // path too.
    server_.emplace(pid);
    // "99\n" becomes "99", and the display name ":99".
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) {
        number.pop_back();
    }
    if (number.empty()) {
        problem_ = "Xvfb did not start";
        return;
    }
    name_ = ":" + number;
    if (connect()) {
        bindSpareKeys();
    }
}

bool VirtualDisplay::connect() {
    // The handler holds for the whole process, not just this connection. Xlib's own would end the
    // program at the first error.
    XSetErrorHandler(ignoreXError);
    display_ = XOpenDisplay(name_.c_str());
    if (display_ == nullptr) {
        problem_ = "cannot connect to the X display " + name_;
        return false;
    }
    return true;
}

void VirtualDisplay::bindSpareKeys() {
    // xdotool types a character that no key has by changing the keyboard map for a moment,
    // and a busy program may read the key after the change is undone. Keys of their own for
    // the characters the tests type beyond ASCII avoid that.
    auto* d = static_cast<Display*>(display_);
    int low = 0;
    int high = 0;
    XDisplayKeycodes(d, &low, &high);
    int perKey = 0;
    KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(low), high - low + 1, &perKey);
    if (map == nullptr) {
        return;
    }
    std::vector<KeySym> wanted = {XK_eacute, XK_EuroSign};
    // The map is one row of perKey symbols per key code: with low 8 and perKey 7, code 10 has
    // entries 14 to 20. A key is spare when its whole row is empty. The search runs from the
    // highest code down, and symbols left over when no spare key remains stay unbound.
    for (int code = high; code >= low && !wanted.empty(); --code) {
        bool spare = true;
        for (int i = 0; i < perKey; ++i) {
            spare = spare && map[(code - low) * perKey + i] == NoSymbol;
        }
        if (spare) {
            KeySym symbol = wanted.back();
            wanted.pop_back();
            // The same symbol with and without Shift, so the state of Shift does not change the
            // character.
            KeySym both[2] = {symbol, symbol};
            XChangeKeyboardMapping(d, code, 2, both, 1);
        }
    }
    XFree(map);
    // Waits until the server has handled the changes, so they are in force before anything is
    // typed.
    XSync(d, False);
}

// The body runs before the members are destroyed, so the connection is closed while server_ still
// exists.
VirtualDisplay::~VirtualDisplay() {
    if (display_ != nullptr) {
        XCloseDisplay(static_cast<Display*>(display_));
    }
}

// Searches at least once, even with no time given, and returns 0 when no visible window turns up.
// strtoul stops at the first line's end, so of several windows the first one listed is taken.
unsigned long VirtualDisplay::findWindow(pid_t pid, std::chrono::milliseconds within) {
    auto until = std::chrono::steady_clock::now() + within;
    do {
        std::string out;
        if (runCommand({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(pid)},
                       {displayVariable()}, &out) == 0) {
            unsigned long id = std::strtoul(out.c_str(), nullptr, 10);
            if (id != 0) {
                return id;
            }
        }
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < until);
    return 0;
}

bool VirtualDisplay::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"xdotool"};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return runCommand(args, {displayVariable()}) == 0;
}

std::string VirtualDisplay::windowTitle(unsigned long window) {
    auto* d = static_cast<Display*>(display_);
    const Atom name = XInternAtom(d, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length 1024 counts units of 32 bits, so up to 4096 bytes of title are read. A missing
    // property, or one of another type, leaves the title empty.
    if (XGetWindowProperty(d, window, name, 0, 1024, False, utf8, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
        if (type == utf8 && format == 8) {
            title.assign(reinterpret_cast<const char*>(data), items);
        }
        XFree(data);
    }
    return title;
}

RgbImage VirtualDisplay::screenshot(unsigned long window) {
    auto* d = static_cast<Display*>(display_);
    RgbImage shot;
    XWindowAttributes attributes;
    if (XGetWindowAttributes(d, window, &attributes) == 0) {
        return shot;
    }
    XImage* image = XGetImage(d, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    // Null when, for instance, part of the window lies off the screen; ignoreXError is what lets
    // the call return at all.
    if (image == nullptr) {
        return shot;
    }
    // The channels by their masks, whatever order the server keeps them in.
    auto channel = [](unsigned long pixel, unsigned long mask) {
        // Moves the mask down to bit 0, then stretches the value to 0 to 255. For mask 0xF800 the
        // shift is 11 and the mask becomes 31, so 31 gives 255 and 16 gives 131. An empty mask
        // gives 0.
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<std::uint8_t>(((pixel >> shift) & mask) * 255 / (mask == 0 ? 1 : mask));
    };
    shot.width = attributes.width;
    shot.height = attributes.height;
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            shot.at(x, y) = Rgb{channel(pixel, image->red_mask), channel(pixel, image->green_mask),
                                channel(pixel, image->blue_mask)};
        }
    }
    XDestroyImage(image);
    return shot;
}

// Sends the message a window manager sends for its close button. The program decides what to do
// with it, and the flush does not wait for that, so the window may still be there on return.
void VirtualDisplay::requestClose(unsigned long window) {
    auto* d = static_cast<Display*>(display_);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, window, False, NoEventMask, &event);
    XFlush(d);
}

// Removes the window without asking its program. The sync makes sure the server has done it, or
// reported an error, before this returns.
void VirtualDisplay::destroyWindow(unsigned long window) {
    auto* d = static_cast<Display*>(display_);
    XDestroyWindow(d, window);
    XSync(d, False);
}

} // namespace molveran::test
