#include "platform/terminal/TerminalHost.h"

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/ScreenRenderer.h"
#include "platform/terminal/SignalWatch.h"
#include "platform/terminal/TerminalSession.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <system_error>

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
        : session_(knowsCursorShapes(environment("TERM"))),
          renderer_(colorModeFor(environment("TERM"), environment("COLORTERM"))) {
        renderer_.setCursorShapes(knowsCursorShapes(environment("TERM")));
        TerminalSize size = session_.size();
        renderer_.setTerminalSize(size.rows, size.columns);
        session_.enter();
    }

    void present(const Frame& frame) {
        handleSignals();
        renderer_.setFrame(frame);
        show();
    }

    void bell() { session_.write("\a"); }

    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) {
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
    void readInput() {
        auto bytes = session_.read();
        if (!bytes) {
            throw SignalEnd{SIGHUP}; // the terminal hung up
        }
        if (!bytes->empty()) {
            decoder_.feed(*bytes, Clock::now());
        }
    }

    std::optional<Key> takeKey() {
        while (auto in = decoder_.next()) {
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
                break; // nothing is asked of the terminal yet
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
                renderer_.invalidate();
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
        show();
    }

    void suspend() {
        session_.suspend();
        renderer_.invalidate();
        resized();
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

    // Signals are watched before the terminal is taken and after it is given back.
    SignalWatch signals_;
    TerminalSession session_;
    ScreenRenderer renderer_;
    KeyDecoder decoder_;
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
