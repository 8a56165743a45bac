#include "platform/web/WebKeys.h"

#include "platform/Cp437.h"

#include <array>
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

// The keyboard's scan codes of the letters A to Z, by their place on the keyboard: the rows
// Q to P (16 to 25), A to L (30 to 38) and Z to M (44 to 50).
constexpr std::array<std::uint8_t, 26> letterScanCodes{
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,
};

// The letter of a physical letter key ("KeyA" to "KeyZ"), 0 for any other key.
char letterOf(std::string_view code) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
        return code[3];
    }
    return 0;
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

    // Ctrl+C is the key that types c in the user's layout, or, where the layout's letters are
    // not Latin ones, the key in C's place. Ctrl+Break is Ctrl with the Pause key, which
    // browsers name "Cancel" while Ctrl is held.
    const bool latinLetter = (event.character >= U'a' && event.character <= U'z') ||
                             (event.character >= U'A' && event.character <= U'Z');
    const bool keyC = event.character == U'c' || event.character == U'C' ||
                      (!latinLetter && letterOf(event.code) == 'C');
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
    if (alt) {
        if (char letter = letterOf(event.code); letter != 0) {
            return {Key::extended(letterScanCodes[static_cast<std::size_t>(letter - 'A')])};
        }
        return {};
    }
    if (auto code = unicodeToCp437(event.character)) {
        return {Key::character(*code)};
    }
    return {std::nullopt, true};
}

} // namespace molveran
