#include "platform/terminal/TerminalHost.h"

#include "platform/AsciiText.h"
#include "platform/BellPacer.h"
#include "platform/Deadline.h"
#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/ScreenRenderer.h"
#include "platform/terminal/SignalWatch.h"
#include "platform/terminal/TerminalCapabilities.h"
#include "platform/terminal/TerminalProbe.h"
#include "platform/terminal/TerminalSession.h"
#include "platform/terminal/picture/CanvasPresenter.h"
#include "platform/terminal/picture/LineSymbols.h"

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

// The terminal as the host drives it: the session, the signals, the key decoder and the
// presenter, and the one loop that waits for all of them.
class TerminalHost::Driver {
public:
    explicit Driver(std::optional<PictureMode> picture)
        : capabilities_(chosen(picture)), session_(knowsCursorShapes(environment("TERM"))),
          presenter_(session_, capabilities_, makeRenderer(), geometry()) {
        const bool utf8 =
            utf8Locale(environment("LC_ALL"), environment("LC_CTYPE"), environment("LANG"));
        asciiOnly_ = !utf8;
        presenter_.setSymbolSet(symbolSetFor(utf8, capabilities_.linuxConsole()));
        session_.enter();
        askTerminal();
    }

    // What the program drew last goes out before the terminal is given back, and the bell that
    // waits for the one before it to end.
    ~Driver() {
        try {
            presenter_.sendText();
            if (bells_.finish()) {
                session_.write("\a");
            }
        } catch (...) {
            // The terminal is gone: nothing to show it on.
        }
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // The screen model changes at once; the terminal is sent what it shows the way the display
    // it models shows it: whatever was drawn is seen by the next refresh, and nothing drawn and
    // overwritten between two refreshes was ever seen. So a text screen goes out when the
    // program is about to wait, and otherwise once a refresh has passed since the first change
    // not sent, never once per operation.
    void present(const Frame& frame) {
        handleSignals();
        const auto now = Clock::now();
        if (frame.mode == DisplayMode::Graphics) {
            // Leaving the text screen: what it showed last ("COMPUTING VALUES") is seen, for
            // a refresh at least (canvasHold), before the canvas replaces it.
            if (presenter_.textPending()) {
                sendText(now);
            }
            presenter_.take(frame);
            return;
        }
        presenter_.take(frame);
        if (!firstUnsent_) {
            firstUnsent_ = now;
        }
        sendTextIfDue(now);
    }

    // Every bell sounds, at once where the one before has ended; bells closer together than a
    // bell's length are one, sounded when the one before ends (BellPacer): a flood of refused
    // keys must not become a flood of writes.
    void bell() {
        if (bells_.ring(Clock::now())) {
            session_.write("\a");
        }
    }

    void setStatus(const HostStatus& status) {
        if (!capabilities_.linuxConsole()) {
            session_.setTitle(asciiOnly_ ? asciiText(status.title) : status.title);
        }
        presenter_.setStatusLine(status.line);
    }

    void watch(int fd, std::optional<Clock::time_point> wakeBy, std::function<void()> ready) {
        watchedFd_ = ready ? fd : -1;
        watchBy_ = ready ? wakeBy : std::nullopt;
        ready_ = ready ? std::move(ready) : nullptr;
        watchedReadable_ = false;
    }

    void setNotice(NoticeWriter writer) { presenter_.setNoticeWriter(std::move(writer)); }

    void expectCanvases(CanvasExamples examples) {
        presenter_.setCanvasExamples(std::move(examples));
    }

    // Keys typed ahead come first: the canvas is encoded and sent only when the program is
    // about to block with nothing typed, since a picture replaced before anyone could look at
    // it costs the most of all that is sent and shows nothing.
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) {
        for (;;) {
            handleSignals();
            readInput();
            decoder_.advance(Clock::now());
            takeReplies();
            auto now = Clock::now();
            if (auto key = takeKey()) {
                sendTextIfDue(now);
                return key;
            }
            if (deadline && now >= *deadline) {
                sendTextIfDue(now);
                return std::nullopt;
            }
            const std::optional<Clock::time_point> hold = aboutToBlock(now);
            // Work watched for the program is told of only now, with nothing typed ahead: what
            // it starts (a check of the design shown) is for a screen the user can look at.
            if (ready_ && (watchedReadable_ || (watchBy_ && now >= *watchBy_))) {
                callReady();
            }
            if (bells_.settle(now)) {
                session_.write("\a");
            }
            // One blocking wait for a key, a signal, the caller's deadline, the moment the
            // decoder has something to decide (a lone Esc), the moment the canvas may be shown
            // or the bell that waits is due, whichever comes first.
            auto wake =
                earliest(earliest(earliest(deadline, decoder_.deadline()), hold), bells_.due());
            wake = earliest(wake, watchBy_);
            pollfd fds[3] = {
                {session_.fd(), POLLIN, 0}, {signals_.fd(), POLLIN, 0}, {watchedFd_, POLLIN, 0}};
            const nfds_t count = watchedFd_ >= 0 ? 3 : 2;
            if (poll(fds, count, waitMilliseconds(wake, Clock::now())) < 0 && errno != EINTR) {
                throw std::system_error(errno, std::generic_category(), "waiting for a key");
            }
            // Told at the next turn, after the keys that came with it.
            watchedReadable_ = count == 3 && fds[2].revents != 0;
        }
    }

private:
    static TerminalCapabilities chosen(std::optional<PictureMode> picture) {
        TerminalCapabilities capabilities = TerminalCapabilities::fromEnvironment(environ);
        capabilities.choosePictureMode(picture);
        return capabilities;
    }

    static ScreenRenderer makeRenderer() {
        ScreenRenderer renderer(colorModeFor(environment("TERM"), environment("COLORTERM")));
        renderer.setCursorShapes(knowsCursorShapes(environment("TERM")));
        return renderer;
    }

    TerminalGeometry geometry() const {
        TerminalGeometry g;
        g.size = session_.size();
        g.windowCell = session_.cellPixels();
        return g;
    }

    // One batch of queries. Nothing waits for the answers but the canvas (canvasHold): the
    // text screen needs none of them. They are taken whenever they come, among the keys, which
    // stay in the decoder for the program in order.
    void askTerminal() { session_.write(probe_.askAtStart(decoder_, Clock::now())); }

    void readInput() {
        auto bytes = session_.read();
        if (!bytes) {
            throw SignalEnd{SIGHUP}; // the terminal hung up
        }
        if (!bytes->empty()) {
            decoder_.feed(*bytes, Clock::now());
        }
    }

    // Late answers: they may change how the canvas is best shown, which is seen to when the
    // program next blocks.
    void takeReplies() {
        if (probe_.take(decoder_, Clock::now())) {
            repliesChanged_ = true;
        }
    }

    // The program is about to block with nothing typed ahead: what it has drawn goes out. The
    // moment to look again where the canvas has to wait a little longer (canvasHold).
    std::optional<Clock::time_point> aboutToBlock(Clock::time_point now) {
        if (presenter_.textPending()) {
            sendText(now);
        }
        if (!presenter_.canvasWaiting() && !repliesChanged_) {
            return std::nullopt;
        }
        if (auto hold = canvasHold(now)) {
            // Meanwhile the canvas is made ready (the terminal database asked, the picture
            // encoded), so that it goes out as soon as the hold ends.
            presenter_.prepareCanvas();
            return hold;
        }
        if (repliesChanged_) {
            repliesChanged_ = false;
            presenter_.capabilitiesChanged();
        }
        presenter_.aboutToWait();
        return std::nullopt;
    }

    // Until when the canvas waits: a refresh after the last text screen went out, so that it
    // was seen; and until the answers to the queries are in (they say how to show it), for a
    // short while after they were asked at most.
    std::optional<Clock::time_point> canvasHold(Clock::time_point now) const {
        std::optional<Clock::time_point> until;
        if (textSentAt_) {
            until = *textSentAt_ + refresh;
        }
        const std::optional<Clock::time_point> answersBy = probe_.startAnswersBy();
        if (answersBy && (!until || *until < *answersBy)) {
            until = answersBy;
        }
        if (until && *until > now) {
            return until;
        }
        return std::nullopt;
    }

    void sendText(Clock::time_point now) {
        presenter_.sendText();
        firstUnsent_.reset();
        textSentAt_ = now;
    }

    // A refresh has passed since the first change not sent: it goes out now.
    void sendTextIfDue(Clock::time_point now) {
        if (presenter_.textPending() && firstUnsent_ && now - *firstUnsent_ >= refresh) {
            sendText(now);
        }
    }

    std::optional<Key> takeKey() {
        for (;;) {
            if (presenter_.showsNotice()) {
                holdKeys();
                if (presenter_.showsNotice()) {
                    return std::nullopt;
                }
            }
            auto in = nextInput();
            if (!in) {
                return std::nullopt;
            }
            switch (in->kind) {
            case TerminalInput::Kind::KeyPress:
                return in->key;
            case TerminalInput::Kind::Refused:
                bell(); // a character that code page 437 cannot show, or keys dropped
                break;
            case TerminalInput::Kind::Suspend:
                suspend();
                break;
            }
        }
    }

    std::optional<TerminalInput> nextInput() {
        if (!held_.empty()) {
            TerminalInput in = std::move(held_.front());
            held_.pop_front();
            return in;
        }
        return decoder_.next();
    }

    // While the too-small notice stands, the program's screen is not to be seen: typed keys
    // wait, in order, until it is; Ctrl+C leaves at once, as the notice says.
    void holdKeys() {
        while (presenter_.showsNotice()) {
            auto in = decoder_.next();
            if (!in) {
                return;
            }
            switch (in->kind) {
            case TerminalInput::Kind::KeyPress:
                if (in->key.kind == Key::Kind::Break) {
                    throw SignalEnd{SIGINT};
                }
                held_.push_back(std::move(*in));
                break;
            case TerminalInput::Kind::Refused:
                held_.push_back(std::move(*in));
                break;
            case TerminalInput::Kind::Suspend:
                suspend();
                break;
            }
        }
    }

    void handleSignals() {
        for (int s : signals_.take()) {
            switch (s) {
            case SIGWINCH:
                // A resize that left the size as it was (several in a row, or a window manager
                // that reports the same size again) changes nothing on the screen.
                if (TerminalGeometry g = geometry(); g != presenter_.geometry()) {
                    // The font may have changed with the size (kitty's Ctrl+Shift+minus): the
                    // cell size is learnt again, from the window's pixels at once and from the
                    // terminal's answer when it comes.
                    session_.write(probe_.askAfterResize(decoder_, Clock::now()));
                    presenter_.resized(g);
                }
                break;
            case SIGTSTP:
                suspend();
                break;
            case SIGCONT:
                if (selfSuspended_) {
                    // The continuation of our own Ctrl+Z: suspend() has taken the terminal
                    // again and drawn the screen already.
                    selfSuspended_ = false;
                    break;
                }
                // Continued after a stop from outside: a shell may have changed the settings
                // and written over the screen meanwhile.
                session_.reenter();
                presenter_.forgetScreen();
                presenter_.resized(geometry());
                break;
            default:
                throw SignalEnd{s};
            }
        }
    }

    // The watched descriptor is ready: it is watched no longer, and its caller is told.
    void callReady() {
        std::function<void()> ready = std::move(ready_);
        ready_ = nullptr;
        watchedFd_ = -1;
        watchBy_.reset();
        watchedReadable_ = false;
        ready();
    }

    void suspend() {
        // Giving the terminal back takes a kitty picture away; sixels go with the screen.
        session_.suspend();
        selfSuspended_ = true;
        presenter_.forgetScreen();
        presenter_.resized(geometry());
    }

    // One refresh of the display the screen models (70 Hz).
    static constexpr std::chrono::microseconds refresh{1'000'000 / 70};

    TerminalCapabilities capabilities_;
    TerminalProbe probe_{capabilities_};
    // Signals are watched before the terminal is taken and after it is given back.
    SignalWatch signals_;
    TerminalSession session_;
    KeyDecoder decoder_;
    // Keys typed while the notice stood, for the program once its screen is seen, in order.
    std::deque<TerminalInput> held_;
    // The locale's character set is not UTF-8: the terminal is sent ASCII alone, the title
    // included (the presenter sees to the rest, told by the ASCII symbol set).
    bool asciiOnly_ = false;
    // Destroyed before the session, so that a picture is taken away while the terminal is
    // still the program's.
    CanvasPresenter presenter_;
    BellPacer bells_;
    // The descriptor watched for the program (Host::watch), or -1, and whom to tell.
    int watchedFd_ = -1;
    std::optional<Clock::time_point> watchBy_;
    std::function<void()> ready_;
    // The last wait found the watched descriptor readable.
    bool watchedReadable_ = false;
    // Ctrl+Z stopped the program itself; the SIGCONT that continued it is not news.
    bool selfSuspended_ = false;
    // Answers taken since the program last blocked.
    bool repliesChanged_ = false;
    // When the first change of the text screen not yet sent was made.
    std::optional<Clock::time_point> firstUnsent_;
    // When the text screen last went out.
    std::optional<Clock::time_point> textSentAt_;
};

TerminalHost::TerminalHost(std::optional<PictureMode> picture) {
    // A terminal that announces it understands no control sequences cannot show the screen.
    if (environment("TERM") == "dumb") {
        throw TerminalUnavailable("needs a terminal that shows colours and moves the cursor "
                                  "(TERM=dumb does not)");
    }
    driver_ = std::make_unique<Driver>(picture);
}

TerminalHost::~TerminalHost() = default;

void TerminalHost::present(const Frame& frame) {
    driver_->present(frame);
}

std::optional<Key> TerminalHost::waitForKey(std::optional<Clock::time_point> deadline) {
    return driver_->waitForKey(deadline);
}

void TerminalHost::bell() {
    driver_->bell();
}

void TerminalHost::setStatus(const HostStatus& status) {
    driver_->setStatus(status);
}

void TerminalHost::watch(int fd, std::optional<Clock::time_point> wakeBy,
                         std::function<void()> ready) {
    driver_->watch(fd, wakeBy, std::move(ready));
}

void TerminalHost::setNotice(NoticeWriter writer) {
    driver_->setNotice(std::move(writer));
}

void TerminalHost::expectCanvases(CanvasExamples examples) {
    driver_->expectCanvases(std::move(examples));
}

} // namespace molveran
