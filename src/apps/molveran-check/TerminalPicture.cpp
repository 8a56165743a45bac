#include "TerminalPicture.h"

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/PictureEncoding.h"
#include "platform/terminal/TerminalCapabilities.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>

extern char** environ;

namespace molveran {

// The terminal without echo and line editing while the program listens to it; put back as it
// was, with what nobody read dropped.
class QuietTerminal {
public:
    QuietTerminal() {
        fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (fd_ < 0 || tcgetattr(fd_, &saved_) != 0) {
            return;
        }
        termios raw = saved_;
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        raw_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
    }
    ~QuietTerminal() {
        if (raw_) {
            // What came in and was not read (the rest of an answer, keys typed meanwhile) is
            // dropped, so that the shell does not read it as typed.
            tcflush(fd_, TCIFLUSH);
            tcsetattr(fd_, TCSANOW, &saved_);
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;

    bool usable() const { return raw_; }
    int fd() const { return fd_; }

private:
    int fd_ = -1;
    termios saved_{};
    bool raw_ = false;
};

namespace {

constexpr std::chrono::milliseconds answerWait{300};
// How long after the queries the program, at its end, still takes answers that came late.
constexpr std::chrono::milliseconds lateAnswerWait{1500};

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// Takes the terminal's answers until the DA1 answer (the last) has come, or until `until`.
void listen(const QuietTerminal& tty, TerminalCapabilities& capabilities,
            KeyDecoder::Clock::time_point until) {
    KeyDecoder decoder;
    while (!capabilities.answered()) {
        const auto now = KeyDecoder::Clock::now();
        if (now >= until) {
            break;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        pollfd fd{tty.fd(), POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
            break;
        }
        char buffer[512];
        const ssize_t n = ::read(tty.fd(), buffer, sizeof buffer);
        if (n > 0) {
            decoder.feed(std::string_view(buffer, static_cast<std::size_t>(n)),
                         KeyDecoder::Clock::now());
        }
        decoder.advance(KeyDecoder::Clock::now());
        while (auto reply = decoder.nextReply()) {
            capabilities.take(*reply);
        }
        while (decoder.next()) {
            // Keys typed meanwhile are not for this program.
        }
    }
}

// A copy of the image on a background of its first colour, grown to width x height.
IndexedImage padded(const IndexedImage& image, int width, int height) {
    IndexedImage out;
    out.width = width;
    out.height = height;
    out.palette = image.palette;
    out.pixels.assign(static_cast<std::size_t>(width * height), 0);
    for (int y = 0; y < std::min(height, image.height); ++y) {
        for (int x = 0; x < std::min(width, image.width); ++x) {
            out.pixels[static_cast<std::size_t>(y * width + x)] = image.index(x, y);
        }
    }
    return out;
}

} // namespace

TerminalPictures::TerminalPictures() {
    if (!isatty(STDOUT_FILENO)) {
        return;
    }
    tty_ = std::make_unique<QuietTerminal>();
    if (!tty_->usable()) {
        tty_.reset();
        return;
    }
    capabilities_ = std::make_unique<TerminalCapabilities>(TerminalEnvironment::from(environ));
    TerminalCapabilities& capabilities = *capabilities_;
    if (capabilities.asks()) {
        writeAll(tty_->fd(), TerminalCapabilities::queryBytes());
        asked_ = KeyDecoder::Clock::now();
        listen(*tty_, capabilities, *asked_ + answerWait);
    }

    winsize size{};
    if (ioctl(tty_->fd(), TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        return;
    }
    std::optional<CellSize> cell = capabilities.reportedCellSize();
    if (!cell && capabilities.trustsWindowPixels() && size.ws_xpixel > 0 && size.ws_ypixel > 0) {
        cell = CellSize{size.ws_xpixel / size.ws_col, size.ws_ypixel / size.ws_row};
    }
    const PictureMode mode = capabilities.pictureMode(cell);
    if (mode == PictureMode::Cells || !cell || cell->width <= 0 || cell->height <= 0) {
        return;
    }
    room_ = PictureRoom{mode, *cell, size.ws_col};
}

TerminalPictures::~TerminalPictures() {
    // A terminal slower than the wait still answers, and every terminal answers DA1: its late
    // answers are taken here rather than left for the shell to read as typed.
    if (tty_ && asked_ && !capabilities_->answered()) {
        listen(*tty_, *capabilities_, *asked_ + lateAnswerWait);
    }
}

void TerminalPictures::show(const IndexedImage& image) const {
    if (room_) {
        showInTerminal(*room_, image);
    }
}

void showInTerminal(const PictureRoom& room, const IndexedImage& image) {
    const CellSize cell = room.cell;
    const int columns = (image.width + cell.width - 1) / cell.width;
    const int rows = (image.height + cell.height - 1) / cell.height;

    std::fflush(stdout);
    std::string bytes;
    switch (room.mode) {
    case PictureMode::Sixel: {
        const PixelSize size = sixelImageSize(columns, rows, cell);
        bytes = sixelImage(padded(image, size.width, size.height), columns, rows, cell) + "\n";
        break;
    }
    case PictureMode::Kitty:
        // An id of its own, so that no earlier plot in the scrollback is replaced. The image
        // leaves the cursor where it was: the rows it covers are passed over.
        bytes = kittyImage(image, static_cast<int>(getpid() & 0x7FFFFFFF)) +
                std::string(static_cast<std::size_t>(rows), '\n');
        break;
    case PictureMode::Iterm2:
        bytes = iterm2Image(image) + "\n";
        break;
    case PictureMode::Cells:
        return;
    }
    writeAll(STDOUT_FILENO, bytes);
}

} // namespace molveran
