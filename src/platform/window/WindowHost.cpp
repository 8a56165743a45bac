#include "platform/window/WindowHost.h"

#include "platform/image/FrameRenderer.h"
#include "platform/window/BellTone.h"
#include "platform/window/KeyMapping.h"
#include "platform/window/PictureArea.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <deque>
#include <string>

namespace molveran {

namespace {

using Clock = Host::Clock;

// The blinking of the text mode runs off the display's 70 Hz frame count, as on the hardware
// it copies: the cursor changes every 8 frames, blinking characters every 16.
constexpr auto displayFrame = std::chrono::nanoseconds(std::chrono::seconds(1)) / 70;
constexpr long long cursorBlinkFrames = 8;
constexpr long long characterBlinkFrames = 16;

constexpr int audioRate = 44100;
// How long the sound device stays open after the last bell was handed to it: long enough for
// the device's own buffer to play out.
constexpr auto audioAfterglow = std::chrono::milliseconds(200);

std::string sdlError() {
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error : "unknown error";
}

Clock::time_point earliest(std::optional<Clock::time_point> a, Clock::time_point b) {
    return a ? std::min(*a, b) : b;
}

} // namespace

struct WindowHost::State {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The picture as drawn for each blink phase (cursor shown or not, blinking characters shown
    // or not), so that blinking only shows another texture. Made when first needed after each
    // present; all of one size, the picture area's.
    std::array<SDL_Texture*, 4> textures{};
    std::array<bool, 4> texturesCurrent{};
    int textureWidth = 0;
    int textureHeight = 0;
    bool videoStarted = false;
    bool audioStarted = false;      // the sound layer is there; the device opens per bell
    SDL_AudioDeviceID audio = 0;    // open only while a bell sounds
    Clock::time_point audioCheck{}; // when to see whether the bell has played out
    std::vector<std::int16_t> tone = bellTone(audioRate);

    Frame frame; // the last frame presented (only the part its mode shows)
    bool hasBlinkingCharacters = false;
    std::deque<Key> keys; // typed and not yet taken
    // The key pressed last types no character (Alt was held): drop the text that follows it.
    // Every key that types text goes down first, so the next key down ends this.
    bool dropText = false;

    bool needsDraw = true;     // the window does not show the current picture
    bool cursorOnShown = true; // the blink phases of what the window shows
    bool charactersOnShown = true;
    Clock::time_point blinkStart = Clock::now();
    std::optional<Clock::time_point> lastDraw;
    Clock::duration refreshInterval = std::chrono::nanoseconds(std::chrono::seconds(1)) / 60;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { close(); }

    void open();
    void close();
    void handle(const SDL_Event& event);
    void toggleFullScreen();
    void learnRefreshRate();
    void bell();
    // Closes the sound device once the bell has played out; the time to look again, if open.
    std::optional<Clock::time_point> settleAudio(Clock::time_point now);
    void closeAudio();

    long long displayFrames(Clock::time_point now) const {
        return (now - blinkStart) / displayFrame;
    }
    bool cursorBlinks() const { return frame.mode == DisplayMode::Text && frame.cursor.visible; }
    bool charactersBlink() const {
        return frame.mode == DisplayMode::Text && hasBlinkingCharacters;
    }
    void noteBlink(Clock::time_point now);
    std::optional<Clock::time_point> nextBlink(Clock::time_point now) const;
    Clock::time_point nextDrawAllowed() const {
        return lastDraw ? *lastDraw + refreshInterval : Clock::time_point::min();
    }

    void dropTextures();
    bool fillTexture(SDL_Texture* texture, const Frame& shown, const PictureArea& area);
    void drawScene(Clock::time_point now);
    void draw(Clock::time_point now);
};

void WindowHost::State::open() {
    // Signals keep their usual meaning: the window system layer would turn them into a quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // This is a desktop program, not a game: let the screen saver and the compositor work.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");

    // Only the window systems whose display the environment names, then the console's own
    // graphics: left to itself the layer would fall back to drawing into memory that nobody
    // sees, and probing for a compositor that is not there writes complaints to standard error.
    // SDL_VIDEODRIVER, where set, still decides (tests draw into memory on purpose).
    std::string drivers;
    std::string named; // the displays that the environment names, for the refusal
    for (auto [variable, driver] : {std::pair{"DISPLAY", "x11"}, {"WAYLAND_DISPLAY", "wayland"}}) {
        if (const char* value = SDL_getenv(variable); value != nullptr && *value != '\0') {
            drivers += std::string(driver) + ",";
            named += std::string(named.empty() ? "" : ", ") + variable + "=" + value;
        }
    }
    drivers += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());

    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const std::string why = " (" + sdlError() + ")";
        if (named.empty()) {
            throw WindowUnavailable(
                "no display to open a window on: neither DISPLAY nor WAYLAND_DISPLAY is set" + why);
        }
        throw WindowUnavailable("cannot open a window on the display " + named + why);
    }
    videoStarted = true;

    // Twice the display's size where the screen has room for it.
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w >= 2 * CanvasWidth &&
        usable.h >= 2 * CanvasHeight) {
        scale = 2;
    }
    window = SDL_CreateWindow("molveran", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              scale * CanvasWidth, scale * CanvasHeight,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        throw WindowUnavailable("cannot open a window (" + sdlError() + ")");
    }
    SDL_SetWindowMinimumSize(window, CanvasWidth, CanvasHeight);
    renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        throw WindowUnavailable("cannot draw in a window (" + sdlError() + ")");
    }
    learnRefreshRate();
    SDL_StartTextInput();

    // Sound is a nicety: without a sound device the bell is silent and nothing else changes.
    audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

void WindowHost::State::close() {
    closeAudio();
    if (audioStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioStarted = false;
    }
    dropTextures();
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
    }
    // The host is the layer's only user in the process: let it free everything it holds.
    SDL_Quit();
}

void WindowHost::State::learnRefreshRate() {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(window);
    int rate = 60;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        rate = mode.refresh_rate;
    }
    refreshInterval = std::chrono::nanoseconds(std::chrono::seconds(1)) / rate;
}

void WindowHost::State::handle(const SDL_Event& event) {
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
            needsDraw = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESTORED:
            needsDraw = true;
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        KeyPress press = translateKeyDown(event.key.keysym);
        dropText = press.dropsText;
        if (press.toggleFullScreen) {
            if (event.key.repeat == 0) {
                toggleFullScreen();
            }
        } else if (press.key) {
            keys.push_back(*press.key);
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (dropText) {
            dropText = false; // the text of a key pressed with Alt
            break;
        }
        for (const auto& key : translateText(event.text.text)) {
            if (key) {
                keys.push_back(*key);
            } else {
                bell(); // a character that the code page does not have is refused
            }
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The textures are gone with the device's memory: make them anew on the next draw.
        dropTextures();
        needsDraw = true;
        break;
    default:
        break;
    }
}

void WindowHost::State::toggleFullScreen() {
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    needsDraw = true;
}

void WindowHost::State::bell() {
    // The device is opened for the bell and closed when it has sounded: an open device keeps
    // a thread feeding it silence and the sound server's stream awake for as long as it is open.
    if (audio == 0 && audioStarted) {
        SDL_AudioSpec want{};
        want.freq = audioRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 1024;
        // No changes allowed: the layer converts to whatever the device takes.
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (audio == 0) {
            // No device to sound on: the bell stays silent for the rest of the run.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            audioStarted = false;
            return;
        }
        SDL_PauseAudioDevice(audio, 0);
    }
    if (audio == 0) {
        return;
    }
    // One bell may wait behind the one sounding; more would only make a long noise.
    const auto bytes = static_cast<Uint32>(tone.size() * sizeof(std::int16_t));
    if (SDL_GetQueuedAudioSize(audio) < bytes) {
        SDL_QueueAudio(audio, tone.data(), bytes);
    }
    audioCheck = Clock::now() + bellToneLength + bellGapLength + audioAfterglow;
}

std::optional<Clock::time_point> WindowHost::State::settleAudio(Clock::time_point now) {
    if (audio == 0) {
        return std::nullopt;
    }
    if (now < audioCheck) {
        return audioCheck;
    }
    if (SDL_GetQueuedAudioSize(audio) != 0) {
        audioCheck = now + audioAfterglow;
        return audioCheck;
    }
    closeAudio();
    return std::nullopt;
}

void WindowHost::State::closeAudio() {
    if (audio != 0) {
        SDL_CloseAudioDevice(audio);
        audio = 0;
    }
}

void WindowHost::State::noteBlink(Clock::time_point now) {
    long long frames = displayFrames(now);
    bool cursorOn = (frames / cursorBlinkFrames) % 2 == 0;
    bool charactersOn = (frames / characterBlinkFrames) % 2 == 0;
    if ((cursorBlinks() && cursorOn != cursorOnShown) ||
        (charactersBlink() && charactersOn != charactersOnShown)) {
        needsDraw = true;
    }
}

std::optional<Clock::time_point> WindowHost::State::nextBlink(Clock::time_point now) const {
    long long period = cursorBlinks()      ? cursorBlinkFrames
                       : charactersBlink() ? characterBlinkFrames
                                           : 0;
    if (period == 0) {
        return std::nullopt;
    }
    long long next = (displayFrames(now) / period + 1) * period;
    return blinkStart + next * displayFrame;
}

void WindowHost::State::dropTextures() {
    for (SDL_Texture*& texture : textures) {
        if (texture != nullptr) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
    texturesCurrent.fill(false);
}

bool WindowHost::State::fillTexture(SDL_Texture* texture, const Frame& shown,
                                    const PictureArea& area) {
    // Scaled here rather than by the renderer, so that every back end shows the same pixels.
    IndexedImage scaled = scaleNearest(renderFrame(shown), area.width, area.height);
    Uint32 colours[256] = {};
    for (std::size_t i = 0; i < scaled.palette.size() && i < 256; ++i) {
        const Rgb& c = scaled.palette[i];
        colours[i] = 0xFF000000u | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | Uint32{c.b};
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    for (int y = 0; y < area.height; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) +
                                              static_cast<std::ptrdiff_t>(y) * pitch);
        const std::uint8_t* from = scaled.pixels.data() + static_cast<std::size_t>(y) * area.width;
        for (int x = 0; x < area.width; ++x) {
            row[x] = colours[from[x]];
        }
    }
    SDL_UnlockTexture(texture);
    return true;
}

void WindowHost::State::drawScene(Clock::time_point now) {
    long long frames = displayFrames(now);
    cursorOnShown = (frames / cursorBlinkFrames) % 2 == 0;
    charactersOnShown = (frames / characterBlinkFrames) % 2 == 0;
    const bool cursorDark = cursorBlinks() && !cursorOnShown;
    const bool charactersDark = charactersBlink() && !charactersOnShown;
    const std::size_t phase = (cursorDark ? 1 : 0) + (charactersDark ? 2 : 0);

    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    PictureArea area = pictureArea(outputWidth, outputHeight);

    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (area.width <= 0 || area.height <= 0) {
        return;
    }
    if (textureWidth != area.width || textureHeight != area.height) {
        dropTextures();
        textureWidth = area.width;
        textureHeight = area.height;
    }
    SDL_Texture*& texture = textures[phase];
    if (texture == nullptr) {
        texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                    area.width, area.height);
        if (texture == nullptr) {
            return;
        }
        texturesCurrent[phase] = false;
    }
    if (!texturesCurrent[phase]) {
        if (phase == 0) {
            texturesCurrent[phase] = fillTexture(texture, frame, area);
        } else {
            // A dark phase of the blinking: no cursor, blinking characters as their background.
            Frame dark;
            dark.mode = DisplayMode::Text;
            dark.text = frame.text;
            dark.palette = frame.palette;
            dark.cursor = frame.cursor;
            dark.cursor.visible = frame.cursor.visible && !cursorDark;
            if (charactersDark) {
                for (TextCell& cell : dark.text) {
                    if (cell.blink) {
                        cell.ch = ' ';
                    }
                }
            }
            texturesCurrent[phase] = fillTexture(texture, dark, area);
        }
        if (!texturesCurrent[phase]) {
            return;
        }
    }
    SDL_Rect target{area.x, area.y, area.width, area.height};
    SDL_RenderCopy(renderer, texture, nullptr, &target);
}

void WindowHost::State::draw(Clock::time_point now) {
    drawScene(now);
    SDL_RenderPresent(renderer);
    lastDraw = now;
    needsDraw = false;
}

WindowHost::WindowHost() : state_(std::make_unique<State>()) {
    state_->open();
}

WindowHost::~WindowHost() = default;

void WindowHost::present(const Frame& frame) {
    // Only the part of the frame that its mode shows is kept: the text screen is presented
    // after every operation, and copying the canvas each time would be wasted.
    State& s = *state_;
    s.frame.mode = frame.mode;
    s.frame.cursor = frame.cursor;
    s.frame.palette = frame.palette;
    if (frame.mode == DisplayMode::Text) {
        s.frame.text = frame.text;
        s.hasBlinkingCharacters = std::any_of(frame.text.begin(), frame.text.end(),
                                              [](const TextCell& c) { return c.blink; });
    } else {
        s.frame.pixels = frame.pixels;
        s.frame.glyphs = frame.glyphs;
    }
    s.texturesCurrent.fill(false);
    s.needsDraw = true;
}

std::optional<Key> WindowHost::waitForKey(std::optional<Clock::time_point> deadline) {
    State& s = *state_;
    SDL_Event event;
    for (;;) {
        while (SDL_PollEvent(&event) != 0) {
            s.handle(event);
        }
        auto now = Clock::now();
        s.noteBlink(now);
        if (s.needsDraw && now >= s.nextDrawAllowed()) {
            s.draw(now);
        }
        if (!s.keys.empty()) {
            Key key = s.keys.front();
            s.keys.pop_front();
            return key;
        }
        if (deadline && now >= *deadline) {
            return std::nullopt;
        }

        // One blocking wait for an event, the caller's deadline, the next blink or the moment
        // a pending picture may be drawn, whichever comes first.
        std::optional<Clock::time_point> wake = deadline;
        if (s.needsDraw) {
            wake = earliest(wake, s.nextDrawAllowed());
        }
        if (auto blink = s.nextBlink(now)) {
            wake = earliest(wake, *blink);
        }
        if (auto audio = s.settleAudio(now)) {
            wake = earliest(wake, *audio);
        }
        int got = 0;
        if (wake) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
            got = SDL_WaitEventTimeout(
                &event, static_cast<int>(std::clamp<long long>(left, 0, 24 * 3600 * 1000)));
        } else {
            got = SDL_WaitEvent(&event);
        }
        if (got != 0) {
            s.handle(event);
        }
    }
}

void WindowHost::bell() {
    state_->bell();
}

RgbImage WindowHost::capture() {
    State& s = *state_;
    auto now = Clock::now();
    s.drawScene(now);
    RgbImage image;
    SDL_GetRendererOutputSize(s.renderer, &image.width, &image.height);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(image.width) * image.height * 3);
    if (SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_RGB24, bytes.data(),
                             image.width * 3) != 0) {
        throw std::runtime_error("cannot read the window back (" + sdlError() + ")");
    }
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = Rgb{bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    }
    SDL_RenderPresent(s.renderer);
    s.lastDraw = now;
    s.needsDraw = false;
    return image;
}

std::uint32_t WindowHost::windowId() const {
    return SDL_GetWindowID(state_->window);
}

} // namespace molveran
