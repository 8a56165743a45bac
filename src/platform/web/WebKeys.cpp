#include "platform/web/WebKeys.h"

#include "platform/Cp437.h"

#include <array>
#include <cstdint>
#include <utility>

namespace molveran {

namespace {

using Named = std::pair<std::string_view, Key>;

// The browser's names of the keys that type no character (the keypad's keys with Num Lock off
// arrive under the same names).
constexpr std::array namedKeys{
    Named{"Enter", Key::character(keycode::Enter)},
    Named{"Backspace", Key::character(keycode::Backspace)},
    Named{"Tab", Key::character(keycode::Tab)},
    Named{"Escape", Key::character(keycode::Escape)},
    Named{"ArrowUp", Key::extended(scan::Up)},
    Named{"ArrowDown", Key::extended(scan::Down)},
    Named{"ArrowLeft", Key::extended(scan::Left)},
    Named{"ArrowRight", Key::extended(scan::Right)},
    Named{"Home", Key::extended(scan::Home)},
    Named{"End", Key::extended(scan::End)},
    Named{"Insert", Key::extended(scan::Ins)},
    Named{"Delete", Key::extended(scan::Del)},
    Named{"PageUp", Key::extended(scan::PgUp)},
    Named{"PageDown", Key::extended(scan::PgDn)},
    Named{"F1", Key::extended(scan::F1)},
    Named{"F2", Key::extended(scan::F2)},
    Named{"F3", Key::extended(scan::F3)},
    Named{"F4", Key::extended(scan::F4)},
    Named{"F5", Key::extended(scan::F5)},
    Named{"F6", Key::extended(scan::F6)},
    Named{"F7", Key::extended(scan::F7)},
    Named{"F8", Key::extended(scan::F8)},
    Named{"F9", Key::extended(scan::F9)},
    Named{"F10", Key::extended(scan::F10)},
    Named{"F11", Key::extended(scan::F11)},
    Named{"F12", Key::extended(scan::F12)},
};

using Position = std::pair<std::string_view, std::uint8_t>;

// The scan code that a PC keyboard reports for a key pressed with Alt, which then has no
// character code, by the key's place on the keyboard (the page's physical key names), as a PC
// keyboard sends it whatever the layout: the letters' and the punctuation's own position codes,
// codes of their own for the digit row, the function keys and the cursor block. Nothing for the
// keypad, where Alt with digits composes a character code on a PC rather than being a key. The
// same codes as the window's.
constexpr std::array altPositions{
    Position{"KeyA", 30},         Position{"KeyB", 48},        Position{"KeyC", 46},
    Position{"KeyD", 32},         Position{"KeyE", 18},        Position{"KeyF", 33},
    Position{"KeyG", 34},         Position{"KeyH", 35},        Position{"KeyI", 23},
    Position{"KeyJ", 36},         Position{"KeyK", 37},        Position{"KeyL", 38},
    Position{"KeyM", 50},         Position{"KeyN", 49},        Position{"KeyO", 24},
    Position{"KeyP", 25},         Position{"KeyQ", 16},        Position{"KeyR", 19},
    Position{"KeyS", 31},         Position{"KeyT", 20},        Position{"KeyU", 22},
    Position{"KeyV", 47},         Position{"KeyW", 17},        Position{"KeyX", 45},
    Position{"KeyY", 21},         Position{"KeyZ", 44},        Position{"Digit1", 120},
    Position{"Digit2", 121},      Position{"Digit3", 122},     Position{"Digit4", 123},
    Position{"Digit5", 124},      Position{"Digit6", 125},     Position{"Digit7", 126},
    Position{"Digit8", 127},      Position{"Digit9", 128},     Position{"Digit0", 129},
    Position{"Minus", 130},       Position{"Equal", 131},      Position{"F1", 104},
    Position{"F2", 105},          Position{"F3", 106},         Position{"F4", 107},
    Position{"F5", 108},          Position{"F6", 109},         Position{"F7", 110},
    Position{"F8", 111},          Position{"F9", 112},         Position{"F10", 113},
    Position{"F11", 139},         Position{"F12", 140},        Position{"Escape", 1},
    Position{"Backspace", 14},    Position{"Tab", 165},        Position{"BracketLeft", 26},
    Position{"BracketRight", 27}, Position{"Semicolon", 39},   Position{"Quote", 40},
    Position{"Backquote", 41},    Position{"Backslash", 43},   Position{"IntlBackslash", 43},
    Position{"Comma", 51},        Position{"Period", 52},      Position{"Slash", 53},
    Position{"Home", 151},        Position{"ArrowUp", 152},    Position{"PageUp", 153},
    Position{"ArrowLeft", 155},   Position{"ArrowRight", 157}, Position{"End", 159},
    Position{"ArrowDown", 160},   Position{"PageDown", 161},   Position{"Insert", 162},
    Position{"Delete", 163},
};

std::optional<std::uint8_t> altScanCode(std::string_view code) {
    for (const auto& [name, scanCode] : altPositions) {
        if (name == code) {
            return scanCode;
        }
    }
    return std::nullopt;
}

} // namespace

WebKeyPress translateWebKey(const WebKeyEvent& event) {
    // AltGr types characters; where the system reports it as Ctrl and Alt as well, those two
    // are not held for this key.
    const bool ctrl = event.ctrl && !event.altGraph;
    const bool alt = event.alt && !event.altGraph;
    if (event.meta) {
        return {};
    }

    // Alt+Enter switches full screen, as in the window.
    if (alt && !ctrl && event.key == "Enter") {
        WebKeyPress press;
        press.toggleFullScreen = true;
        return press;
    }
    // Alt without Ctrl (Ctrl with Alt is how some systems send AltGr): the PC's extended key of
    // that place on the keyboard, or nothing.
    if (alt && !ctrl) {
        if (auto scanCode = altScanCode(event.code)) {
            return {Key::extended(*scanCode)};
        }
        return {};
    }

    // Ctrl+C is the key that types c in the user's layout, or, where the layout's letters are
    // not Latin ones, the key in C's place. Ctrl+Break is Ctrl with the Pause key, which
    // browsers name "Cancel" while Ctrl is held.
    const bool latinLetter = (event.character >= U'a' && event.character <= U'z') ||
                             (event.character >= U'A' && event.character <= U'Z');
    const bool keyC = event.character == U'c' || event.character == U'C' ||
                      (!latinLetter && event.code == "KeyC");
    if (ctrl && !alt &&
        (keyC || event.code == "Pause" || event.key == "Pause" || event.key == "Cancel")) {
        return {Key::breakKey()};
    }

    if (!event.key.empty()) {
        for (const auto& [name, key] : namedKeys) {
            if (name == event.key) {
                return {key};
            }
        }
        return {};
    }

    if (event.character == 0 || ctrl) {
        return {};
    }
    if (auto code = unicodeToCp437(event.character)) {
        return {Key::character(*code)};
    }
    return {std::nullopt, true};
}

} // namespace molveran
