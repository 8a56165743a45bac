#include "platform/terminal/TerminalSession.h"

#include "platform/StandardDescriptors.h"
#include "platform/terminal/SignalWatch.h"
#include "platform/terminal/VtSequences.h"
#include "platform/terminal/WindowSize.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace molveran {

namespace {

// Alternate screen (which also saves the cursor), cursor hidden, bracketed paste on.
std::string enterBytes() {
    return std::string(vt::alternateScreenOn) + std::string(vt::hideCursor) +
           std::string(vt::bracketedPasteOn);
}

termios rawMode(const termios& original) {
    termios raw = original;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

} // namespace

TerminalSession::TerminalSession(bool cursorShapes) : cursorShapes_(cursorShapes) {
    fd_.reset(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd_) {
        if (errno == EMFILE || errno == ENFILE) {
            // There is a terminal; the process may not open anything more.
            throw TerminalUnavailable(std::string("cannot open the terminal: ") +
                                      std::strerror(errno));
        }
        throw TerminalUnavailable(std::string("needs a terminal to run in (/dev/tty: ") +
                                  std::strerror(errno) + ")");
    }
    if (tcgetattr(fd_.get(), &original_) != 0) {
        int e = errno;
        throw TerminalUnavailable(std::string("needs a terminal to run in (/dev/tty: ") +
                                  std::strerror(e) + ")");
    }
    before_ = size();
}

TerminalSession::~TerminalSession() {
    leave();
}

void TerminalSession::enter() {
    if (entered_) {
        return;
    }
    holdStandardError();
    termios raw = rawMode(original_);
    tcsetattr(fd_.get(), TCSANOW, &raw);
    entered_ = true;
    armEmergency();
    write(enterBytes());
    sendTitle();
}

void TerminalSession::reenter() {
    if (!entered_) {
        return;
    }
    termios raw = rawMode(original_);
    tcsetattr(fd_.get(), TCSANOW, &raw);
    write(enterBytes());
    // A shell may have set a title of its own meanwhile.
    sendTitle();
}

void TerminalSession::leave() {
    if (!entered_) {
        return;
    }
    // The settings first, which never block; then the bytes that put the screen back, given
    // only a short time when the program is ending by a signal (the terminal may have stopped
    // reading, and a second signal would then find the settings already restored).
    tcsetattr(fd_.get(), TCSANOW, &original_);
    std::string bytes = leaveBytes(false);
    if (SignalWatch::terminationPending()) {
        if (!broken_) {
            writeWithin(fd_.get(), bytes.data(), bytes.size(), leaveTimeLimit);
        }
    } else {
        write(bytes);
    }
    SignalWatch::setEmergencyRestore(nullptr);
    requested_.reset();
    titlePushed_ = false;
    entered_ = false;
    releaseStandardError();
}

void TerminalSession::suspend() {
    leave();
    // Stop as the terminal's own Ctrl+Z would have stopped us: the whole foreground process
    // group, with the default action. In an orphaned process group (no shell to continue it)
    // the kernel ignores the stop, and the program simply goes on.
    struct sigaction stop {};
    struct sigaction previous {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &previous);
    kill(0, SIGTSTP);
    sigaction(SIGTSTP, &previous, nullptr);
    enter();
}

std::string TerminalSession::leaveBytes(bool emergency) const {
    std::string s = cleanup_;
    // The size from before is put back only if the request took effect and the user has not
    // resized since; a crash cannot ask, and putting back a size that never changed does no
    // harm.
    if (requested_ && (emergency || size() == *requested_)) {
        s += vt::windowSize(before_);
    }
    // Paste mode off, the cursor's shape back to the user's default and shown, colours reset,
    // back to the main screen (which restores the cursor position saved on entering).
    s += vt::bracketedPasteOff;
    if (cursorShapes_) {
        s += vt::cursorShapeDefault;
    }
    s += vt::showCursor;
    s += vt::resetAttributes;
    if (titlePushed_) {
        s += vt::popTitle;
    }
    s += vt::alternateScreenOff;
    return s;
}

void TerminalSession::armEmergency() {
    // Kept alive here for the copy; SignalWatch copies it into static storage.
    std::string bytes = leaveBytes(true);
    EmergencyRestore r;
    r.terminalFd = fd_.get();
    r.settings = original_;
    r.leaveBytes = bytes;
    r.stderrFd = stderrFd_.get();
    r.heldFd = held_ ? fileno(held_.get()) : -1;
    SignalWatch::setEmergencyRestore(&r);
}

void TerminalSession::write(std::string_view bytes) {
    if (SignalWatch::terminationPending()) {
        // Ending by a signal: nothing more is drawn, so a terminal that stopped reading cannot
        // hold the program up on its way out (leaving writes its few bytes within a limit).
        return;
    }
    while (!bytes.empty() && !broken_) {
        ssize_t n = ::write(fd_.get(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                if (SignalWatch::terminationPending()) {
                    return; // ending: what has not gone out yet is not needed any more
                }
                continue;
            }
            if (errno == EAGAIN) {
                pollfd p{fd_.get(), POLLOUT, 0};
                poll(&p, 1, -1);
                continue;
            }
            broken_ = true; // hung up: nothing more can be shown
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
        // A write that a signal cuts short returns what it wrote, not EINTR: whether the
        // program is ending has to be asked here too, or a terminal that stopped reading holds
        // it up for as long as the rest of a picture takes to go out.
        if (!bytes.empty() && SignalWatch::terminationPending()) {
            return;
        }
    }
}

std::optional<std::string> TerminalSession::read() {
    std::string bytes;
    for (;;) {
        pollfd p{fd_.get(), POLLIN, 0};
        int r = poll(&p, 1, 0);
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            return bytes;
        }
        if ((p.revents & POLLIN) == 0) {
            // POLLHUP or POLLERR without data: the terminal is gone.
            if (bytes.empty()) {
                return std::nullopt;
            }
            return bytes;
        }
        char buffer[4096];
        ssize_t n = ::read(fd_.get(), buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            continue;
        }
        if (n <= 0) {
            if (bytes.empty()) {
                return std::nullopt;
            }
            return bytes;
        }
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() >= 65536) {
            return bytes;
        }
    }
}

TerminalSize TerminalSession::size() const {
    if (auto window = windowSizeOf(fd_.get())) {
        return window->cells;
    }
    return {25, 80};
}

std::optional<CellSize> TerminalSession::cellPixels() const {
    if (auto window = windowSizeOf(fd_.get())) {
        return window->cell;
    }
    return std::nullopt;
}

void TerminalSession::setCleanup(std::string bytes) {
    if (bytes == cleanup_) {
        return;
    }
    cleanup_ = std::move(bytes);
    if (entered_) {
        armEmergency();
    }
}

void TerminalSession::setTitle(std::string_view title) {
    if (title == title_) {
        return;
    }
    title_ = title;
    sendTitle();
}

void TerminalSession::sendTitle() {
    if (!entered_) {
        return; // sent when the terminal is taken
    }
    if (title_.empty()) {
        if (titlePushed_) {
            write(vt::popTitle);
            titlePushed_ = false;
            armEmergency();
        }
        return;
    }
    std::string bytes;
    if (!titlePushed_) {
        bytes = vt::pushTitle;
    }
    bytes += vt::windowTitle(title_);
    write(bytes);
    if (!titlePushed_) {
        titlePushed_ = true;
        armEmergency();
    }
}

void TerminalSession::requestSize(TerminalSize wanted) {
    if (!entered_ || (requested_ && *requested_ == wanted)) {
        return;
    }
    if (!requested_) {
        before_ = size();
    }
    requested_ = wanted;
    write(vt::windowSize(wanted));
    armEmergency();
}

void TerminalSession::holdStandardError() {
    // Only a standard error that writes to this very terminal would spoil the screen; one that
    // goes to a file or a pipe is left alone.
    if (!writesToControllingTerminal(STDERR_FILENO)) {
        return;
    }
    File held(std::tmpfile());
    if (!held) {
        return;
    }
    std::fflush(stderr);
    FileDescriptor saved(fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3));
    if (!saved || dup2(fileno(held.get()), STDERR_FILENO) < 0) {
        return;
    }
    stderrFd_ = std::move(saved);
    held_ = std::move(held);
}

void TerminalSession::releaseStandardError() {
    if (!held_) {
        return;
    }
    std::fflush(stderr);
    dup2(stderrFd_.get(), STDERR_FILENO);
    stderrFd_.reset();
    int fd = fileno(held_.get());
    if (lseek(fd, 0, SEEK_SET) == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
            std::size_t done = 0;
            while (done < static_cast<std::size_t>(n)) {
                ssize_t w =
                    ::write(STDERR_FILENO, buffer + done, static_cast<std::size_t>(n) - done);
                if (w < 0 && errno == EINTR) {
                    continue;
                }
                if (w <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(w);
            }
        }
    }
    held_.reset();
}

} // namespace molveran
