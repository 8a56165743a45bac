#include "platform/web/WebKeys.h"

#include "platform/Cp437.h"
#include "platform/Utf8.h"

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
    Named{"F6", Key::extended(scan::F6)},
    Named{"F7", Key::extended(scan::F7)},
    Named{"F8", Key::extended(scan::F8)},
    Named{"F9", Key::extended(scan::F9)},
    Named{"F10", Key::extended(scan::F10)},
};

} // namespace

WebKeyPress translateWebKey(const WebKeyEvent& event) {
    // AltGr types characters; where the system reports it as Ctrl and Alt as well, those two
    // are not held for this key.
    const bool ctrl = event.ctrl && !event.altGraph;
    const bool alt = event.alt && !event.altGraph;
    if (event.meta) {
        return {};
    }

    // Alt+Enter switches full screen, as in the window; the program uses no other key with Alt
    // (Ctrl with Alt is how some systems send AltGr), so the rest are the browser's: Alt+Left
    // goes back, Alt+D and Alt+F reach the address bar and the menu.
    if (alt && !ctrl) {
        WebKeyPress press;
        press.toggleFullScreen = event.key == "Enter";
        return press;
    }
    // Shift+Insert pastes, as Ctrl+V does.
    if (event.shift && !ctrl && event.key == "Insert") {
        return {};
    }

    // Ctrl+C is the key that types c in the user's layout, or, where the layout's letters are
    // not Latin ones, the key in C's place. Ctrl+Break is Ctrl with the Pause key, which
    // browsers name "Cancel" while Ctrl is held.
    const bool latinLetter = (event.character >= U'a' && event.character <= U'z') ||
                             (event.character >= U'A' && event.character <= U'Z');
    const bool keyC = event.character == U'c' || event.character == U'C' ||
                      (!latinLetter && event.code == "KeyC");
    if (ctrl && !alt && keyC && event.textSelected) {
        return {}; // the browser copies the selection
    }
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
    // The keypad's decimal key types the decimal point: the program reads numbers with ".",
    // and a German or French layout would make it ",".
    if (event.code == "NumpadDecimal") {
        return {Key::character('.')};
    }
    if (auto code = unicodeToCp437(event.character)) {
        return {Key::character(*code)};
    }
    return {std::nullopt, true};
}

WebText textKeys(std::string_view utf8) {
    WebText out;
    bool afterCr = false;
    while (!utf8.empty()) {
        const std::optional<char32_t> c = takeUtf8(utf8);
        const bool lineFeedEndsCr = afterCr && c == U'\n';
        afterCr = c == U'\r';
        if (!c || lineFeedEndsCr) {
            continue;
        }
        if (*c == U'\r' || *c == U'\n') {
            out.keys.push_back(Key::character(keycode::Enter));
        } else if (*c == U'\t') {
            out.keys.push_back(Key::character(keycode::Tab));
        } else if (*c < 32 || (*c >= 0x7F && *c < 0xA0)) {
            continue; // a control character: nothing a paste may type
        } else if (auto code = unicodeToCp437(*c)) {
            out.keys.push_back(Key::character(*code));
        } else {
            out.refused = true;
        }
    }
    return out;
}

} // namespace molveran
