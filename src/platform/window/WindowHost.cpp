#include "platform/window/WindowHost.h"

#include "platform/BlinkClock.h"
#include "platform/Deadline.h"
#include "platform/Utf8.h"
#include "platform/window/BellSound.h"
#include "platform/window/DescriptorWatch.h"
#include "platform/window/FullScreenSwitch.h"
#include "platform/window/KeyMapping.h"
#include "platform/window/LibraryLog.h"
#include "platform/window/SdlResources.h"
#include "platform/window/WindowScene.h"
#include "platform/window/WindowSurface.h"
#include "platform/window/X11WindowWatch.h"

#include <algorithm>
#include <clocale>
#include <deque>
#include <optional>
#include <string>

namespace molveran {

namespace {

using Clock = Host::Clock;

std::string sdlError() {
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error : "unknown error";
}

// The drivers of the window system layer that show nothing.
bool drawsOnlyIntoMemory(const char* driver) {
    const std::string name = driver != nullptr ? driver : "";
    return name == "dummy" || name == "offscreen" || name == "evdev";
}

} // namespace

class WindowHost::Session {
public:
    explicit Session(Shown shown);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    void present(const Frame& frame);
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline);
    void bell() { bell_.ring(Clock::now()); }
    void setTitle(const std::string& title);
    void watch(int fd, std::optional<Clock::time_point> wakeBy, std::function<void()> ready);
    RgbImage capture();
    std::uint32_t windowId() const { return SDL_GetWindowID(window_.get()); }

private:
    // What the window lacks of the current picture, from the least to the most.
    enum class Stale { Nothing, Window, Picture };

    void openWindow();
    void handle(const SDL_Event& event);
    void toggleFullScreen();
    void learnRefreshRate();
    bool needsDraw(Clock::time_point now) const;
    Clock::time_point nextDrawAllowed() const {
        return lastDraw_ ? *lastDraw_ + refreshInterval_ : Clock::time_point::min();
    }
    void draw(Clock::time_point now);
    void drawWhole(BlinkPhase phase);
    void callReady();

    std::optional<LibraryMessages> messages_; // while the layer starts and stops
    std::optional<SdlSubsystem> video_;
    std::optional<X11WindowWatch> watch_; // outlives the window: see X11WindowWatch
    SdlWindow window_;
    std::optional<WindowSurface> surface_;
    std::optional<FullScreenSwitch> fullScreen_;
    BellSound bell_;

    WindowScene scene_;
    BlinkClock blink_{Clock::now()};
    BlinkPhase surfaceShows_; // the blink phase that the window's pixels hold
    Stale stale_ = Stale::Picture;
    std::optional<Clock::time_point> lastDraw_;
    Clock::duration refreshInterval_ = std::chrono::nanoseconds(std::chrono::seconds(1)) / 60;

    // The descriptor watched for the program (Host::watch), and whom to tell: once it is
    // ready (watchFired_) or the moment of a watch without a descriptor has passed, when the
    // wait would block with no key left.
    std::optional<DescriptorWatch> descriptorWatch_;
    std::function<void()> ready_;
    bool watchFired_ = false;
    std::optional<Clock::time_point> watchBy_;

    std::deque<Key> keys_; // typed and not yet taken
    // The key pressed last types no character (Alt was held): drop the text that follows it.
    // Every key that types text goes down first, so the next key down ends this.
    bool dropText_ = false;
};

WindowHost::Session::Session(Shown shown) {
    libraryLog::takeLayerMessages();
    messages_.emplace();
    // Signals keep their usual meaning: the window system layer would turn them into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // This is a desktop program, not a game: let the screen saver and the compositor work.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // The picture is written into the window's own pixels and handed to the window system
    // rectangle by rectangle, so that a blink sends only the cursor: without a renderer or a
    // texture, which would each hold the whole picture once more. Where the window system has
    // such pixels of its own (X11, and the drivers that draw into memory), the layer hands them
    // over directly; it would otherwise put them through a GL renderer of its own, which on a
    // machine without a graphics card draws in software too, with a dozen threads, and has no
    // way to send a part of the window. Elsewhere (Wayland, the console) it provides them
    // through GL (see openWindow).

    // Only the window systems whose display the environment names, then the console's own
    // graphics: left to itself the layer would fall back to drawing into memory that nobody
    // sees, and probing for a compositor that is not there writes complaints to standard error.
    // SDL_VIDEODRIVER, where set, still decides (tests draw into memory on purpose).
    std::string drivers;
    std::string named; // the displays that the environment names, for the refusal
    for (auto [variable, driver] : {std::pair{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}}) {
        if (const char* value = SDL_getenv(variable); value != nullptr && *value != '\0') {
            drivers += std::string(driver) + ",";
            // Shown as it may be shown: a value could hold bytes that a terminal obeys.
            named += std::string(named.empty() ? "" : ", ") + variable + "=" + shownSafely(value);
        }
    }
    drivers += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());

    X11WindowWatch::takeErrors();
    video_.emplace(SDL_INIT_VIDEO);
    if (!video_->started()) {
        // The layer's words may name SDL_VIDEODRIVER's value as it stands.
        const std::string why = " (" + shownSafely(sdlError()) + ")";
        if (named.empty()) {
            throw WindowUnavailable(
                "no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set" + why);
        }
        throw WindowUnavailable("cannot open a window on the display " + named + why);
    }
    if (shown == Shown::OnScreen && drawsOnlyIntoMemory(SDL_GetCurrentVideoDriver())) {
        throw WindowUnavailable(std::string("SDL_VIDEODRIVER=") +
                                shownSafely(SDL_GetCurrentVideoDriver()) +
                                " shows no window: name a display's driver (x11, wayland) or "
                                "leave SDL_VIDEODRIVER unset");
    }
    openWindow();
    messages_.reset();
    const Uint32 watchEvent = SDL_RegisterEvents(1);
    if (watchEvent != static_cast<Uint32>(-1)) {
        descriptorWatch_.emplace(watchEvent);
    }
}

WindowHost::Session::~Session() {
    descriptorWatch_.reset();
    messages_.emplace();
    surface_.reset();
    window_.reset();
    watch_.reset();
    video_.reset();
    // The host is the layer's only user in the process: let it free everything it holds.
    SDL_Quit();
}

void WindowHost::Session::openWindow() {
    // Twice the display's size where the screen has room for it.
    int scale = 1;
    SDL_Rect usable;
    const bool knowsScreen = SDL_GetDisplayUsableBounds(0, &usable) == 0;
    if (knowsScreen && usable.w >= 2 * CanvasWidth && usable.h >= 2 * CanvasHeight) {
        scale = 2;
    }
    window_.reset(SDL_CreateWindow("molveran", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   scale * CanvasWidth, scale * CanvasHeight,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window_) {
        throw WindowUnavailable("cannot open a window (" + sdlError() + ")");
    }
    // No smaller than the picture at its own size, unless the screen itself is smaller.
    int minWidth = CanvasWidth;
    int minHeight = CanvasHeight;
    if (knowsScreen && usable.w > 0 && usable.h > 0) {
        minWidth = std::min(minWidth, usable.w);
        minHeight = std::min(minHeight, usable.h);
    }
    SDL_SetWindowMinimumSize(window_.get(), minWidth, minHeight);

    // The window system's own pixels where it has them, handed over directly; SDL's GL
    // framebuffer elsewhere. Decided before the first surface is asked for: the layer decides
    // once.
    const std::string driver = SDL_GetCurrentVideoDriver();
    if (driver == "x11" || drawsOnlyIntoMemory(driver.c_str())) {
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    surface_.emplace(window_.get());
    if (!surface_->take()) {
        throw WindowUnavailable("cannot draw in a window (" + sdlError() + ")");
    }
    // Made now: the layer's GL framebuffer may have made the window anew.
    watch_.emplace(window_.get());
    fullScreen_.emplace(watch_->windowManaged());
    learnRefreshRate();
    SDL_StartTextInput();
}

void WindowHost::Session::learnRefreshRate() {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window_.get());
    int rate = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    refreshInterval_ = std::chrono::nanoseconds(std::chrono::seconds(1)) / rate;
}

void WindowHost::Session::handle(const SDL_Event& event) {
    if (watch_ && watch_->lost(event)) {
        throw HostClosed{};
    }
    if (descriptorWatch_ && descriptorWatch_->ready(event)) {
        // Watched no more; its caller is told after the keys that came before.
        descriptorWatch_->stopWatching();
        watchFired_ = true;
        return;
    }
    switch (event.type) {
    case SDL_QUIT:
        throw HostClosed{};
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            throw HostClosed{};
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            learnRefreshRate();
            stale_ = Stale::Picture;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            stale_ = std::max(stale_, Stale::Window);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        KeyPress press = translateKeyDown(event.key.keysym);
        dropText_ = press.dropsText;
        if (press.toggleFullScreen) {
            if (event.key.repeat == 0) {
                toggleFullScreen();
            }
        } else if (press.key) {
            keys_.push_back(*press.key);
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (dropText_) {
            dropText_ = false; // the text of a key pressed with Alt
            break;
        }
        for (const auto& key : translateText(event.text.text)) {
            if (key) {
                keys_.push_back(*key);
            } else {
                bell(); // a character that the code page does not have is refused
            }
        }
        break;
    default:
        break;
    }
}

void WindowHost::Session::toggleFullScreen() {
    fullScreen_->toggle(window_.get());
    stale_ = Stale::Picture;
}

void WindowHost::Session::setTitle(const std::string& title) {
    // The layer converts the title to the process's character set for the X window name and
    // sets no name at all where a character is missing from it; the program keeps the C
    // locale, whose characters are ASCII. For the call, its characters are UTF-8's, which has
    // them all.
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    const std::string before = ctype != nullptr ? ctype : "C";
    const bool utf8 = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    SDL_SetWindowTitle(window_.get(), title.empty() ? "molveran" : title.c_str());
    if (utf8) {
        std::setlocale(LC_CTYPE, before.c_str());
    }
}

void WindowHost::Session::watch(int fd, std::optional<Clock::time_point> wakeBy,
                                std::function<void()> ready) {
    ready_ = ready ? std::move(ready) : nullptr;
    watchFired_ = false;
    watchBy_.reset();
    if (descriptorWatch_) {
        descriptorWatch_->stopWatching();
    }
    if (!ready_) {
        return;
    }
    if (fd < 0) {
        watchBy_ = wakeBy; // the wait's own timeout is enough
    } else if (descriptorWatch_) {
        descriptorWatch_->watch(fd, wakeBy);
    } else {
        ready_ = nullptr; // no event left to wake the wait with: nothing is watched
    }
}

void WindowHost::Session::callReady() {
    std::function<void()> ready = std::move(ready_);
    ready_ = nullptr;
    watchFired_ = false;
    watchBy_.reset();
    ready();
}

bool WindowHost::Session::needsDraw(Clock::time_point now) const {
    return stale_ != Stale::Nothing || scene_.shownPhase(blink_.phase(now)) != surfaceShows_;
}

void WindowHost::Session::drawWhole(BlinkPhase phase) {
    surface_->clear();
    const PictureArea& area = scene_.area();
    scene_.paint(phase, [&](const PicturePatch& band) { surface_->put(band, area.x, area.y); });
    surface_->show();
}

void WindowHost::Session::draw(Clock::time_point now) {
    // The surface and its size are taken at every draw: after a change of size or of full
    // screen the window system may or may not have given the window the size asked for, and
    // the layer makes the surface anew for a new size.
    if (!surface_->take()) {
        return; // no pixels to draw in now (the window is being remade): the next draw
    }
    if (scene_.setDrawable(surface_->width(), surface_->height())) {
        stale_ = Stale::Picture;
    }
    const BlinkPhase phase = scene_.shownPhase(blink_.phase(now));
    if (stale_ != Stale::Nothing) {
        drawWhole(phase);
    } else if (phase != surfaceShows_) {
        // Only the patches, and only they are handed to the window system.
        const PictureArea& area = scene_.area();
        std::vector<SDL_Rect> rects;
        for (const PicturePatch& patch : scene_.blinkPatches(phase)) {
            surface_->put(patch, area.x, area.y);
            rects.push_back({area.x + patch.rect.x, area.y + patch.rect.y, patch.rect.width,
                             patch.rect.height});
        }
        surface_->show(rects);
    }
    surfaceShows_ = phase;
    lastDraw_ = now;
    stale_ = Stale::Nothing;
}

void WindowHost::Session::present(const Frame& frame) {
    if (scene_.setFrame(frame)) {
        stale_ = Stale::Picture;
    }
}

std::optional<Key> WindowHost::Session::waitForKey(std::optional<Clock::time_point> deadline) {
    SDL_Event event;
    for (;;) {
        while (SDL_PollEvent(&event) != 0) {
            handle(event);
        }
        if (watch_ && watch_->lost()) {
            throw HostClosed{};
        }
        auto now = Clock::now();
        const bool pending = needsDraw(now);
        if (pending && now >= nextDrawAllowed()) {
            draw(now);
        }
        if (!keys_.empty()) {
            Key key = keys_.front();
            keys_.pop_front();
            return key;
        }
        if (deadline && now >= *deadline) {
            return std::nullopt;
        }
        if (ready_ && (watchFired_ || (watchBy_ && now >= *watchBy_))) {
            callReady();
            continue;
        }

        // One blocking wait for an event, the caller's deadline, the next blink, the moment a
        // pending picture may be drawn or the bell's end, whichever comes first.
        std::optional<Clock::time_point> wake = earliest(deadline, watchBy_);
        if (needsDraw(now)) {
            wake = earliest(wake, nextDrawAllowed());
        }
        if (auto blink = blink_.nextChange(now, scene_.cursorBlinks(), scene_.charactersBlink())) {
            wake = earliest(wake, *blink);
        }
        if (auto sound = bell_.settle(now)) {
            wake = earliest(wake, *sound);
        }
        if (SDL_WaitEventTimeout(&event, waitMilliseconds(wake, now)) != 0) {
            handle(event);
        }
    }
}

RgbImage WindowHost::Session::capture() {
    auto now = Clock::now();
    if (needsDraw(now)) {
        draw(now);
    }
    return surface_->read();
}

WindowHost::WindowHost(Shown shown) : session_(std::make_unique<Session>(shown)) {}

WindowHost::~WindowHost() = default;

void WindowHost::present(const Frame& frame) {
    session_->present(frame);
}

std::optional<Key> WindowHost::waitForKey(std::optional<Clock::time_point> deadline) {
    return session_->waitForKey(deadline);
}

void WindowHost::bell() {
    session_->bell();
}

void WindowHost::setStatus(const HostStatus& status) {
    session_->setTitle(status.title);
}

void WindowHost::watch(int fd, std::optional<Clock::time_point> wakeBy,
                       std::function<void()> ready) {
    session_->watch(fd, wakeBy, std::move(ready));
}

RgbImage WindowHost::capture() {
    return session_->capture();
}

std::uint32_t WindowHost::windowId() const {
    return session_->windowId();
}

} // namespace molveran
