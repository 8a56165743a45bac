#include "platform/terminal/TerminalHost.h"

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/PixelPicture.h"
#include "platform/terminal/ScreenRenderer.h"
#include "platform/terminal/SignalWatch.h"
#include "platform/terminal/TerminalCapabilities.h"
#include "platform/terminal/TerminalSession.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <poll.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace molveran {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The Linux console knows no cursor shapes of this kind and would show part of the request.
bool knowsCursorShapes(std::string_view term) {
    return !term.starts_with("linux");
}

} // namespace

void endBySignal(int signal) {
    SignalWatch::endBy(signal);
}

class TerminalHost::Parts {
public:
    Parts()
        : capabilities_(TerminalEnvironment::from(environ)),
          session_(knowsCursorShapes(environment("TERM"))),
          renderer_(colorModeFor(environment("TERM"), environment("COLORTERM"))) {
        renderer_.setCursorShapes(knowsCursorShapes(environment("TERM")));
        if (capabilities_.environment().linuxConsole) {
            renderer_.setSymbolSet(SymbolSet::Cp437);
        }
        TerminalSize size = session_.size();
        renderer_.setTerminalSize(size.rows, size.columns);
        session_.enter();
        askTerminal();
    }

    ~Parts() {
        // No picture is left behind, however the program ends.
        if (picture_) {
            session_.write(picture_->remove());
        }
    }
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    void present(const Frame& frame) {
        handleSignals();
        if (frame.mode == DisplayMode::Graphics) {
            // Shown once the program waits for a key, so that a picture drawn in many steps goes
            // out once.
            canvas_ = frame;
            canvasChanged_ = true;
            return;
        }
        canvas_.reset();
        takePictureAway();
        renderer_.setFrame(frame);
        show();
    }

    void bell() { session_.write("\a"); }

    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) {
        showCanvas();
        for (;;) {
            handleSignals();
            readInput();
            decoder_.advance(Clock::now());
            if (auto key = takeKey()) {
                return key;
            }
            auto now = Clock::now();
            if (deadline && now >= *deadline) {
                return std::nullopt;
            }
            // One blocking wait for a key, a signal, the caller's deadline or the moment the
            // decoder has something to decide (a lone Esc), whichever comes first.
            std::optional<Clock::time_point> wake = deadline;
            if (auto decide = decoder_.deadline(); decide && (!wake || *decide < *wake)) {
                wake = decide;
            }
            int timeout = -1;
            if (wake) {
                auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
                timeout = static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000));
            }
            pollfd fds[2] = {{session_.fd(), POLLIN, 0}, {signals_.fd(), POLLIN, 0}};
            if (poll(fds, 2, timeout) < 0 && errno != EINTR) {
                throw std::system_error(errno, std::generic_category(), "waiting for a key");
            }
        }
    }

private:
    // One batch of queries, and a short wait for the answers, ended by the answer to the last
    // (DA1). Keys typed meanwhile are kept for the program, in order; answers that come later
    // still count when they come.
    void askTerminal() {
        if (!capabilities_.asks()) {
            return;
        }
        session_.write(TerminalCapabilities::queryBytes());
        const auto until = Clock::now() + answerWait;
        while (!capabilities_.answered()) {
            readInput();
            decoder_.advance(Clock::now());
            while (auto in = decoder_.next()) {
                if (in->kind == TerminalInput::Kind::Reply) {
                    capabilities_.take(in->reply);
                } else {
                    early_.push_back(std::move(*in));
                }
            }
            auto now = Clock::now();
            if (capabilities_.answered() || now >= until) {
                break;
            }
            auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
            pollfd fd{session_.fd(), POLLIN, 0};
            if (poll(&fd, 1, static_cast<int>(left)) < 0 && errno != EINTR) {
                break;
            }
        }
    }

    void readInput() {
        auto bytes = session_.read();
        if (!bytes) {
            throw SignalEnd{SIGHUP}; // the terminal hung up
        }
        if (!bytes->empty()) {
            decoder_.feed(*bytes, Clock::now());
        }
    }

    std::optional<TerminalInput> nextInput() {
        if (!early_.empty()) {
            TerminalInput in = std::move(early_.front());
            early_.pop_front();
            return in;
        }
        return decoder_.next();
    }

    std::optional<Key> takeKey() {
        while (auto in = nextInput()) {
            switch (in->kind) {
            case TerminalInput::Kind::KeyPress:
                return in->key;
            case TerminalInput::Kind::Refused:
                bell(); // a character that code page 437 cannot show
                break;
            case TerminalInput::Kind::Suspend:
                suspend();
                break;
            case TerminalInput::Kind::Reply:
                // A late answer: it may change how the canvas is best shown.
                capabilities_.take(in->reply);
                canvasChanged_ = true;
                showCanvas();
                break;
            }
        }
        return std::nullopt;
    }

    void handleSignals() {
        for (int s : signals_.take()) {
            switch (s) {
            case SIGWINCH:
                resized();
                break;
            case SIGTSTP:
                suspend();
                break;
            case SIGCONT:
                // Continued after a stop from outside: a shell may have changed the settings
                // and written over the screen meanwhile.
                session_.reenter();
                forgetScreen();
                resized();
                break;
            default:
                throw SignalEnd{s};
            }
        }
    }

    void resized() {
        TerminalSize size = session_.size();
        renderer_.setTerminalSize(size.rows, size.columns);
        if (picture_) {
            // Terminals differ in what they keep of an image when their size changes: it is
            // drawn afresh.
            picture_->forget();
        }
        if (canvas_) {
            canvasChanged_ = true;
            showCanvas();
        } else {
            show();
        }
    }

    void suspend() {
        // Giving the terminal back takes a kitty picture away; sixels go with the screen.
        session_.suspend();
        forgetScreen();
        resized();
    }

    // What the terminal shows is not known any more.
    void forgetScreen() {
        renderer_.invalidate();
        if (picture_) {
            picture_->forget();
        }
    }

    // The cell size in pixels: as the terminal reported it, else from the window size.
    std::optional<CellSize> cellSize() const {
        if (auto reported = capabilities_.reportedCellSize()) {
            return reported;
        }
        if (capabilities_.trustsWindowPixels()) {
            if (auto pixels = session_.cellPixels()) {
                return CellSize{pixels->first, pixels->second};
            }
        }
        return std::nullopt;
    }

    // Shows the canvas if it changed, or the terminal did, since it was last shown.
    void showCanvas() {
        if (!canvas_ || !canvasChanged_) {
            return;
        }
        canvasChanged_ = false;
        std::optional<CellSize> cell = cellSize();
        PictureMode mode = capabilities_.pictureMode(cell);
        if (mode == PictureMode::Cells) {
            takePictureAway();
            renderer_.setFrame(*canvas_);
            show();
            return;
        }
        if (picture_ && picture_->mode() != mode) {
            takePictureAway();
        }
        if (!picture_) {
            picture_.emplace(mode);
        }
        TerminalSize size = session_.size();
        // Where the terminal allows it, it grows until it holds the canvas at its own size;
        // otherwise the picture is scaled down into the room there is.
        CellCount full = cellsForFullSize(*cell, picture_->keepsLastRowFree());
        if (size.rows < full.rows || size.columns < full.columns) {
            session_.requestSize(
                {std::max(size.rows, full.rows), std::max(size.columns, full.columns)});
        }
        std::optional<PixelSize> limit;
        if (mode == PictureMode::Sixel) {
            limit = capabilities_.sixelLimit();
        }
        std::string bytes = picture_->show(*canvas_, size.rows, size.columns, *cell, limit);
        if (!bytes.empty()) {
            session_.setCleanup(PixelPicture::removal(mode));
            session_.write(bytes);
            // The screen was cleared for the picture: the text screen is drawn whole next time.
            renderer_.invalidate();
        }
    }

    void takePictureAway() {
        if (picture_ && picture_->shown()) {
            session_.write(picture_->remove());
            session_.setCleanup({});
            renderer_.invalidate();
        }
    }

    void show() {
        if (!renderer_.fits()) {
            // Many terminals open one row short; ask for the size needed where the terminal
            // allows that. The notice stands until the terminal is large enough.
            session_.requestSize(
                {std::max(renderer_.terminalRows(), renderer_.rowsNeeded()),
                 std::max(renderer_.terminalColumns(), ScreenRenderer::columnsNeeded)});
        }
        std::string bytes = renderer_.render();
        if (!bytes.empty()) {
            session_.write(bytes);
        }
    }

    // How long the answers to the queries at start may take, at most.
    static constexpr std::chrono::milliseconds answerWait{300};

    TerminalCapabilities capabilities_;
    // Signals are watched before the terminal is taken and after it is given back.
    SignalWatch signals_;
    TerminalSession session_;
    ScreenRenderer renderer_;
    KeyDecoder decoder_;
    // What arrived while the answers were awaited: keys for the program, in order.
    std::deque<TerminalInput> early_;
    // The canvas to show, while the display shows the canvas.
    std::optional<Frame> canvas_;
    bool canvasChanged_ = false;
    std::optional<PixelPicture> picture_;
};

TerminalHost::TerminalHost() {
    // A terminal that announces it understands no control sequences cannot show the screen.
    if (environment("TERM") == "dumb") {
        throw TerminalUnavailable("needs a terminal that shows colours and moves the cursor "
                                  "(TERM=dumb does not)");
    }
    parts_ = std::make_unique<Parts>();
}

TerminalHost::~TerminalHost() = default;

void TerminalHost::present(const Frame& frame) {
    parts_->present(frame);
}

std::optional<Key> TerminalHost::waitForKey(std::optional<Clock::time_point> deadline) {
    return parts_->waitForKey(deadline);
}

void TerminalHost::bell() {
    parts_->bell();
}

} // namespace molveran
