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
EM_JS(void, webShowFrame, (const std::uint8_t* phase0, const std::uint8_t* phase1,
                           const std::uint8_t* phase2, const std::uint8_t* phase3, int width,
                           int height, int cursorBlinks, int charactersBlink), {
    molveranPage.show([phase0, phase1, phase2, phase3], width, height, cursorBlinks, charactersBlink);
});
EM_ASYNC_JS(void, webWaitForKey, (double timeoutMs), {
    await molveranPage.wait(timeoutMs);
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
// molveran_web_key.
constexpr std::size_t keyTextLength = 64;
char keyText[2 * keyTextLength] = {};

std::string_view keyTextAt(std::size_t offset) {
    const char* text = keyText + offset;
    return {text, strnlen(text, keyTextLength - 1)};
}

// The picture as RGBA bytes in its palette.
void toRgba(const IndexedImage& image, std::vector<std::uint8_t>& out) {
    out.resize(image.pixels.size() * 4);
    std::uint8_t* to = out.data();
    for (std::uint8_t index : image.pixels) {
        const Rgb& c = image.palette[index];
        *to++ = c.r;
        *to++ = c.g;
        *to++ = c.b;
        *to++ = 255;
    }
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
    copyShownPart(frame_, frame);
    if (frame.mode == DisplayMode::Text) {
        hasBlinkingCharacters_ = std::any_of(frame.text.begin(), frame.text.end(),
                                             [](const TextCell& c) { return c.blink; });
    }
    dirty_ = true;
}

void WebHost::draw() {
    if (!dirty_) {
        return;
    }
    dirty_ = false;
    const bool text = frame_.mode == DisplayMode::Text;
    const bool cursorBlinks = text && frame_.cursor.visible;
    const bool charactersBlink = text && hasBlinkingCharacters_;

    // The picture in each blink phase that differs from the lit one: 1 with the cursor dark, 2
    // with blinking characters dark, 3 both.
    const IndexedImage shown = renderFrame(frame_);
    toRgba(shown, phases_[0]);
    const std::uint8_t* pointers[4] = {phases_[0].data(), nullptr, nullptr, nullptr};
    for (std::size_t phase = 1; phase < 4; ++phase) {
        const BlinkPhase lit{(phase & 1) == 0, (phase & 2) == 0};
        if ((!lit.cursorOn && !cursorBlinks) || (!lit.charactersOn && !charactersBlink)) {
            continue;
        }
        toRgba(renderFrame(litFrame(frame_, lit)), phases_[phase]);
        pointers[phase] = phases_[phase].data();
    }
    webShowFrame(pointers[0], pointers[1], pointers[2], pointers[3], shown.width, shown.height,
                 cursorBlinks ? 1 : 0, charactersBlink ? 1 : 0);
}

std::optional<Key> WebHost::waitForKey(std::optional<Clock::time_point> deadline) {
    for (;;) {
        if (!keys_.empty()) {
            Key key = keys_.front();
            keys_.pop_front();
            return key;
        }
        const auto now = Clock::now();
        if (deadline && now >= *deadline) {
            return std::nullopt;
        }
        // About to give the browser control: the moment to show what changed.
        draw();
        double timeoutMs = -1; // no deadline
        if (deadline) {
            timeoutMs = static_cast<double>(
                std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count());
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
    const std::string text(fault);
    webShowEnd(status, text.c_str());
    keys_.clear();
}

bool WebHost::keyDown(const WebKeyEvent& event) {
    const WebKeyPress press = translateWebKey(event);
    if (press.key) {
        keys_.push_back(*press.key);
    } else if (press.refuse) {
        bell();
    } else if (press.toggleFullScreen) {
        webToggleFullScreen();
    }
    return press.taken();
}

} // namespace molveran

// The page's keydown events, called from WebHost.js (also while the program waits).
extern "C" {

// Where the page writes the key's name (at 0) and its physical key (at 64), NUL-terminated.
EMSCRIPTEN_KEEPALIVE char* molveran_web_key_text() {
    return molveran::keyText;
}

// One keydown event; modifiers: 1 Ctrl, 2 Alt, 4 Meta, 8 AltGraph. Returns 1 when the key was
// the program's.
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
    return host->keyDown(event) ? 1 : 0;
}
}
