#include "platform/terminal/QuietTerminal.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <unistd.h>

namespace molveran {

namespace {

bool inputWaiting(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

} // namespace

QuietTerminal::QuietTerminal(TerminalCapabilities capabilities)
    : capabilities_(std::move(capabilities)) {
    fd_.reset(::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!fd_ || tcgetattr(fd_.get(), &saved_) != 0) {
        return;
    }
    try {
        signals_.emplace(SignalWatch::Ending::AtOnce);
    } catch (const std::exception&) {
        return; // another watch is on: this program has the terminal already
    }
    EmergencyRestore restore;
    restore.terminalFd = fd_.get();
    restore.settings = saved_;
    SignalWatch::setEmergencyRestore(&restore);
    termios quiet = saved_;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    quiet.c_cc[VMIN] = 0;
    quiet.c_cc[VTIME] = 0;
    quiet_ = tcsetattr(fd_.get(), TCSANOW, &quiet) == 0;
}

QuietTerminal::~QuietTerminal() {
    if (quiet_) {
        // A terminal slower than the wait still answers, and every terminal answers DA1: its
        // late answers are taken here rather than left for the shell to read as typed.
        if (auto until = probe_.awaitedUntil()) {
            listen(*until);
        }
        tcsetattr(fd_.get(), TCSANOW, &saved_);
    }
    SignalWatch::setEmergencyRestore(nullptr);
}

void QuietTerminal::ask() {
    // Keys typed ahead (during a long computation) are the shell's: the answers would come
    // behind them, and could not be read without reading the keys too.
    if (!quiet_ || inputWaiting(fd_.get())) {
        return;
    }
    const auto now = KeyDecoder::Clock::now();
    const std::string queries = probe_.askAtStart(decoder_, now);
    if (queries.empty()) {
        return;
    }
    writeAll(fd_.get(), queries);
    listen(now + TerminalProbe::answerWait);
}

void QuietTerminal::listen(KeyDecoder::Clock::time_point until) {
    for (;;) {
        const auto now = KeyDecoder::Clock::now();
        decoder_.advance(now);
        probe_.take(decoder_, now);
        while (decoder_.next()) {
            // Keys typed while the answers were on their way, read with them: not ours.
        }
        const bool awaited = probe_.awaiting(now) && now < until;
        // An answer begun is read to its end, whatever the wait; the decoder bounds it.
        const std::optional<KeyDecoder::Clock::time_point> rest = decoder_.deadline();
        if (!awaited && !rest) {
            return;
        }
        auto wake = awaited ? until : *rest;
        if (rest && *rest < wake) {
            wake = *rest;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
        pollfd p{fd_.get(), POLLIN, 0};
        const int r = poll(&p, 1, static_cast<int>(std::max<long long>(left, 0)));
        if (r < 0 && errno != EINTR) {
            return;
        }
        if (r > 0 && (p.revents & POLLIN) == 0) {
            return; // hung up
        }
        if (r > 0) {
            // One byte at a time: nothing after the last answer is taken from the shell.
            char byte = 0;
            const ssize_t n = ::read(fd_.get(), &byte, 1);
            if (n == 0) {
                return;
            }
            if (n > 0) {
                decoder_.feed(std::string_view(&byte, 1), KeyDecoder::Clock::now());
            }
        }
    }
}

std::optional<WindowSize> QuietTerminal::windowSize() const {
    return fd_ ? windowSizeOf(fd_.get()) : std::nullopt;
}

std::optional<CellSize> QuietTerminal::cellSize() const {
    const std::optional<WindowSize> window = windowSize();
    return capabilities_.cellSize(window ? window->cell : std::nullopt);
}

} // namespace molveran
