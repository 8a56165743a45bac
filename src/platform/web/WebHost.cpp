#include "platform/web/WebHost.h"

#include "platform/BlinkClock.h"
#include "platform/image/FrameRenderer.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

// The page's side of the host, in WebHost.js. (JavaScript inside the macros: kept from the C++
// formatter, which would split its operators.)
// clang-format off
EM_JS(void, webBeginPicture, (int width, int height, int cursorBlinks, int charactersBlink), {
    molveranPage.beginPicture(width, height, cursorBlinks, charactersBlink);
});
EM_JS(void, webPutPicture, (int layer, int x, int y, int width, int height,
                            const std::uint8_t* rgba), {
    molveranPage.putPicture(layer, x, y, width, height, rgba);
});
EM_JS(int, webCanvasSize, (), {
    return molveranPage.canvasSize();
});
EM_JS(void, webEndPicture, (), {
    molveranPage.endPicture();
});
EM_JS(void, webShowText, (const char* screen, const char* caption, int captionChanged), {
    molveranPage.showText(UTF8ToString(screen), captionChanged ? UTF8ToString(caption) : null);
});
EM_JS(void, webShowStatus, (const char* line), {
    molveranPage.showStatus(UTF8ToString(line));
});
EM_ASYNC_JS(void, webWaitForKey, (double timeoutMs), {
    await molveranPage.wait(timeoutMs);
});
EM_JS(void, webWake, (), {
    molveranPage.wake();
});
EM_JS(void, webRingBell, (), {
    molveranPage.bell();
});
EM_JS(void, webToggleFullScreen, (), {
    molveranPage.toggleFullScreen();
});
EM_ASYNC_JS(void, webShowEnd, (int status, const char* fault), {
    await molveranPage.showEnd(status, UTF8ToString(fault));
});
// clang-format on

namespace molveran {

namespace {

WebHost* activeHost = nullptr;

// The text of a key event's name and physical key, written by the page before it calls
// molveran_web_key, and text that the page gives the program otherwise.
constexpr std::size_t keyTextLength = 64;
char keyText[2 * keyTextLength] = {};
constexpr std::size_t textLength = 16384;
char text[textLength + 1] = {};

std::string_view keyTextAt(std::size_t offset) {
    const char* at = keyText + offset;
    return {at, strnlen(at, keyTextLength - 1)};
}

// Layers of the page's picture: the picture itself, and the patches of each blink phase (0 lit,
// 1 with the cursor dark, 2 with blinking characters dark, 3 both).
constexpr int pictureLayer = -1;

// The smallest rectangle that holds every pixel in which two images of the same size differ.
PixelRect differingRect(const IndexedImage& a, const IndexedImage& b) {
    int top = a.height;
    int bottom = -1;
    int left = a.width;
    int right = -1;
    for (int y = 0; y < a.height; ++y) {
        const std::uint8_t* p = a.pixels.data() + static_cast<std::size_t>(y) * a.width;
        const std::uint8_t* q = b.pixels.data() + static_cast<std::size_t>(y) * b.width;
        if (std::memcmp(p, q, static_cast<std::size_t>(a.width)) == 0) {
            continue;
        }
        top = std::min(top, y);
        bottom = y;
        int x = 0;
        while (p[x] == q[x]) {
            ++x;
        }
        left = std::min(left, x);
        int last = a.width - 1;
        while (p[last] == q[last]) {
            --last;
        }
        right = std::max(right, last);
    }
    if (bottom < 0) {
        return {};
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

} // namespace

WebHost::WebHost() {
    activeHost = this;
}

WebHost::~WebHost() {
    if (activeHost == this) {
        activeHost = nullptr;
    }
}

WebHost* WebHost::active() {
    return activeHost;
}

void WebHost::present(const Frame& frame) {
    const bool leavesCanvas =
        frame.mode == DisplayMode::Text && frame_.mode == DisplayMode::Graphics;
    copyShownPart(frame_, frame);
    if (leavesCanvas && !caption_.empty()) {
        caption_.clear();
        captionSent_ = false;
    }
    if (leavesCanvas && !statusLine_.empty()) {
        statusLine_.clear();
        statusSent_ = false;
    }
    dirty_ = true;
}

void WebHost::setCaption(std::vector<std::string> lines) {
    caption_ = std::move(lines);
    captionSent_ = false;
    dirty_ = true;
}

void WebHost::setStatus(const HostStatus& status) {
    if (status.line == statusLine_) {
        return;
    }
    statusLine_ = status.line;
    statusSent_ = false;
    dirty_ = true;
}

void WebHost::resize(int width, int height) {
    const PixelSize size{std::clamp(width, 0, 8192), std::clamp(height, 0, 8192)};
    if (size == size_) {
        return;
    }
    size_ = size;
    dirty_ = true;
    draw();
}

void WebHost::draw() {
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    // The canvas's size as the page has laid it out (width and height in 16 bits each).
    const int packed = webCanvasSize();
    size_ = {std::min(packed >> 16, 8192), std::min(packed & 0xFFFF, 8192)};
    drawPicture(renderFrame(frame_));
    sendText();
}

void WebHost::drawPicture(const IndexedImage& lit) {
    if (size_.width <= 0 || size_.height <= 0) {
        return; // the page has not laid the canvas out yet: drawn when it has (resize)
    }
    const bool cursorBlinks = frame_.mode == DisplayMode::Text && frame_.cursor.visible;
    const bool charactersBlink =
        frame_.mode == DisplayMode::Text && std::any_of(frame_.text.begin(), frame_.text.end(),
                                                        [](const TextCell& c) { return c.blink; });
    const bool whole = size_ != drawnSize_ || lit.width != drawn_.width ||
                       lit.height != drawn_.height || lit.palette != drawn_.palette;
    const PixelRect changed =
        whole ? PixelRect{0, 0, lit.width, lit.height} : differingRect(drawn_, lit);

    auto put = [&](int layer, const IndexedImage& image, const PixelRect& part) {
        const RgbImage scaled = scaleSharp(image, size_.width, size_.height, part);
        rgba_.resize(scaled.pixels.size() * 4);
        std::uint8_t* to = rgba_.data();
        for (const Rgb& c : scaled.pixels) {
            *to++ = c.r;
            *to++ = c.g;
            *to++ = c.b;
            *to++ = 255;
        }
        webPutPicture(layer, part.x, part.y, scaled.width, scaled.height, rgba_.data());
    };

    webBeginPicture(size_.width, size_.height, cursorBlinks ? 1 : 0, charactersBlink ? 1 : 0);
    if (changed.width > 0) {
        const PixelRect target =
            scaledRect(changed, lit.width, lit.height, size_.width, size_.height);
        // In bands, so that a large canvas needs no copy of its whole picture at once.
        constexpr int bandPixels = 1 << 20;
        const int band = std::max(1, bandPixels / std::max(target.width, 1));
        for (int y = target.y; y < target.y + target.height; y += band) {
            put(pictureLayer, lit,
                {target.x, y, target.width, std::min(band, target.y + target.height - y)});
        }
    }
    // The patches that blinking changes, in every phase that the frame has.
    const std::vector<PixelRect> cells = blinkingCells(frame_);
    for (int phase = 0; phase < 4 && !cells.empty(); ++phase) {
        const BlinkPhase shown{(phase & 1) == 0, (phase & 2) == 0};
        if ((!shown.cursorOn && !cursorBlinks) || (!shown.charactersOn && !charactersBlink)) {
            continue;
        }
        const IndexedImage image =
            phase == 0 ? IndexedImage{} : renderFrame(litFrame(frame_, shown));
        for (const PixelRect& cell : cells) {
            put(phase, phase == 0 ? lit : image,
                scaledRect(cell, lit.width, lit.height, size_.width, size_.height));
        }
    }
    webEndPicture();
    drawn_ = lit;
    drawnSize_ = size_;
}

void WebHost::sendText() {
    std::string screen = frameText(frame_);
    if (screen == drawnText_ && captionSent_ && statusSent_) {
        return;
    }
    std::string caption;
    for (const std::string& line : caption_) {
        caption += line;
        caption += '\n';
    }
    webShowText(screen.c_str(), caption.c_str(), captionSent_ ? 0 : 1);
    drawnText_ = std::move(screen);
    captionSent_ = true;
    if (!statusSent_) {
        webShowStatus(statusLine_.c_str());
        statusSent_ = true;
    }
}

void WebHost::watch(int /*fd*/, std::optional<Clock::time_point> wakeBy,
                    std::function<void()> ready) {
    ready_ = std::move(ready);
    wakeBy_ = ready_ ? wakeBy : std::nullopt;
    workReady_ = false;
}

void WebHost::workReady() {
    if (ready_) {
        workReady_ = true;
        webWake();
    }
}

std::optional<Key> WebHost::waitForKey(std::optional<Clock::time_point> deadline) {
    for (;;) {
        if (!keys_.empty()) {
            Key key = keys_.front();
            keys_.pop_front();
            if (keys_.size() < keyLimit) {
                overflowed_ = false;
            }
            return key;
        }
        const auto now = Clock::now();
        if (deadline && now >= *deadline) {
            return std::nullopt;
        }
        if (ready_ && (workReady_ || (wakeBy_ && now >= *wakeBy_))) {
            // Watched no more, and told only now, with no key typed ahead; what it does may
            // watch again.
            std::function<void()> ready = std::move(ready_);
            ready_ = nullptr;
            wakeBy_.reset();
            workReady_ = false;
            ready();
            continue;
        }
        // About to give the browser control: the moment to show what changed.
        draw();
        double timeoutMs = -1; // no deadline
        std::optional<Clock::time_point> wake = deadline;
        if (ready_ && wakeBy_ && (!wake || *wakeBy_ < *wake)) {
            wake = wakeBy_;
        }
        if (wake) {
            timeoutMs = static_cast<double>(std::max<long long>(
                0, std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count()));
        }
        webWaitForKey(timeoutMs);
    }
}

void WebHost::bell() {
    webRingBell();
}

void WebHost::showEnd(int status, std::string_view fault) {
    draw();
    keys_.clear();
    const std::string reason(fault);
    webShowEnd(status, reason.c_str());
    keys_.clear();
    overflowed_ = false;
}

void WebHost::queue(Key key) {
    // Break goes ahead of everything still waiting, as in the terminal, so that it is seen at
    // once however much was typed before it.
    if (key.kind == Key::Kind::Break) {
        keys_.push_front(key);
        return;
    }
    if (keys_.size() >= keyLimit) {
        if (!overflowed_) {
            overflowed_ = true;
            bell(); // the one bell of the burst
        }
        return;
    }
    keys_.push_back(key);
}

bool WebHost::keyDown(const WebKeyEvent& event) {
    const WebKeyPress press = translateWebKey(event);
    if (press.key) {
        queue(*press.key);
    } else if (press.refuse) {
        bell();
    } else if (press.toggleFullScreen) {
        webToggleFullScreen();
    }
    return press.taken();
}

void WebHost::typeText(std::string_view utf8) {
    const WebText typed = textKeys(utf8);
    for (const Key& key : typed.keys) {
        queue(key);
    }
    if (typed.refused) {
        bell();
    }
}

} // namespace molveran

// The page's events, called from WebHost.js (also while the program waits).
extern "C" {

// Where the page writes the key's name (at 0) and its physical key (at 64), NUL-terminated.
EMSCRIPTEN_KEEPALIVE char* molveran_web_key_text() {
    return molveran::keyText;
}

// One keydown event; modifiers: 1 Ctrl, 2 Alt, 4 Meta, 8 AltGraph, 16 Shift, 32 text selected.
// Returns 1 when the key was the program's.
EMSCRIPTEN_KEEPALIVE int molveran_web_key(int character, int modifiers) {
    molveran::WebHost* host = molveran::WebHost::active();
    if (host == nullptr) {
        return 0;
    }
    molveran::WebKeyEvent event;
    event.key = molveran::keyTextAt(0);
    event.code = molveran::keyTextAt(molveran::keyTextLength);
    event.character = static_cast<char32_t>(character);
    event.ctrl = (modifiers & 1) != 0;
    event.alt = (modifiers & 2) != 0;
    event.meta = (modifiers & 4) != 0;
    event.altGraph = (modifiers & 8) != 0;
    event.shift = (modifiers & 16) != 0;
    event.textSelected = (modifiers & 32) != 0;
    return host->keyDown(event) ? 1 : 0;
}

// Where the page writes text for molveran_web_text, and how many bytes it holds.
EMSCRIPTEN_KEEPALIVE char* molveran_web_text_buffer() {
    return molveran::text;
}
EMSCRIPTEN_KEEPALIVE int molveran_web_text_capacity() {
    return static_cast<int>(molveran::textLength);
}

// The first `length` bytes of the text buffer, typed (UTF-8, cut only between characters).
EMSCRIPTEN_KEEPALIVE void molveran_web_text(int length) {
    molveran::WebHost* host = molveran::WebHost::active();
    if (host != nullptr && length > 0) {
        host->typeText({molveran::text, std::min<std::size_t>(static_cast<std::size_t>(length),
                                                              molveran::textLength)});
    }
}

// The canvas's size in device pixels.
EMSCRIPTEN_KEEPALIVE void molveran_web_resize(int width, int height) {
    if (molveran::WebHost* host = molveran::WebHost::active()) {
        host->resize(width, height);
    }
}
}
