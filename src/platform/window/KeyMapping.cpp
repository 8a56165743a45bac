#include "platform/window/KeyMapping.h"

#include "platform/Cp437.h"
#include "platform/Utf8.h"

namespace molveran {

namespace {

std::optional<Key> extendedKey(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_UP:
        return Key::extended(scan::Up);
    case SDLK_DOWN:
        return Key::extended(scan::Down);
    case SDLK_LEFT:
        return Key::extended(scan::Left);
    case SDLK_RIGHT:
        return Key::extended(scan::Right);
    case SDLK_HOME:
        return Key::extended(scan::Home);
    case SDLK_END:
        return Key::extended(scan::End);
    case SDLK_INSERT:
        return Key::extended(scan::Ins);
    case SDLK_DELETE:
        return Key::extended(scan::Del);
    case SDLK_PAGEUP:
        return Key::extended(scan::PgUp);
    case SDLK_PAGEDOWN:
        return Key::extended(scan::PgDn);
    case SDLK_F1:
    case SDLK_F2:
    case SDLK_F3:
    case SDLK_F4:
    case SDLK_F5:
    case SDLK_F6:
    case SDLK_F7:
    case SDLK_F8:
    case SDLK_F9:
    case SDLK_F10:
        return Key::extended(static_cast<std::uint8_t>(scan::F1 + (sym - SDLK_F1)));
    case SDLK_F11:
        return Key::extended(scan::F11);
    case SDLK_F12:
        return Key::extended(scan::F12);
    default:
        return std::nullopt;
    }
}

// The keypad's second labels, which its keys have while Num Lock is off. With Num Lock on they
// type digits and a point, which arrive as text.
std::optional<Key> keypadKey(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_KP_8:
        return Key::extended(scan::Up);
    case SDLK_KP_2:
        return Key::extended(scan::Down);
    case SDLK_KP_4:
        return Key::extended(scan::Left);
    case SDLK_KP_6:
        return Key::extended(scan::Right);
    case SDLK_KP_7:
        return Key::extended(scan::Home);
    case SDLK_KP_1:
        return Key::extended(scan::End);
    case SDLK_KP_9:
        return Key::extended(scan::PgUp);
    case SDLK_KP_3:
        return Key::extended(scan::PgDn);
    case SDLK_KP_0:
        return Key::extended(scan::Ins);
    case SDLK_KP_PERIOD:
        return Key::extended(scan::Del);
    default:
        return std::nullopt;
    }
}

// The scan code that a PC keyboard reports for a key pressed with Alt, which then has no
// character code: the key's own position code for the letters and the punctuation around them,
// codes of their own for the digit row, the function keys and the cursor block. Found by the
// key's place on the keyboard, as a PC keyboard sends it whatever the layout. Nothing for the
// keypad, where Alt with digits composes a character code on a PC rather than being a key.
std::optional<std::uint8_t> altScanCode(SDL_Scancode code) {
    // The letters in the order of SDL's scan codes (A to Z), as PC position codes.
    static constexpr std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return letters[code - SDL_SCANCODE_A];
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
        return static_cast<std::uint8_t>(120 + (code - SDL_SCANCODE_1)); // Alt+1 to Alt+0
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10) {
        return static_cast<std::uint8_t>(104 + (code - SDL_SCANCODE_F1));
    }
    switch (code) {
    case SDL_SCANCODE_MINUS:
        return 130;
    case SDL_SCANCODE_EQUALS:
        return 131;
    case SDL_SCANCODE_F11:
        return 139;
    case SDL_SCANCODE_F12:
        return 140;
    case SDL_SCANCODE_ESCAPE:
        return 1;
    case SDL_SCANCODE_BACKSPACE:
        return 14;
    case SDL_SCANCODE_TAB:
        return 165;
    case SDL_SCANCODE_LEFTBRACKET:
        return 26;
    case SDL_SCANCODE_RIGHTBRACKET:
        return 27;
    case SDL_SCANCODE_SEMICOLON:
        return 39;
    case SDL_SCANCODE_APOSTROPHE:
        return 40;
    case SDL_SCANCODE_GRAVE:
        return 41;
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSBACKSLASH:
        return 43;
    case SDL_SCANCODE_COMMA:
        return 51;
    case SDL_SCANCODE_PERIOD:
        return 52;
    case SDL_SCANCODE_SLASH:
        return 53;
    case SDL_SCANCODE_HOME:
        return 151;
    case SDL_SCANCODE_UP:
        return 152;
    case SDL_SCANCODE_PAGEUP:
        return 153;
    case SDL_SCANCODE_LEFT:
        return 155;
    case SDL_SCANCODE_RIGHT:
        return 157;
    case SDL_SCANCODE_END:
        return 159;
    case SDL_SCANCODE_DOWN:
        return 160;
    case SDL_SCANCODE_PAGEDOWN:
        return 161;
    case SDL_SCANCODE_INSERT:
        return 162;
    case SDL_SCANCODE_DELETE:
        return 163;
    default:
        return std::nullopt;
    }
}

} // namespace

KeyPress translateKeyDown(const SDL_Keysym& keysym) {
    const SDL_Keycode sym = keysym.sym;
    const bool ctrl = (keysym.mod & KMOD_CTRL) != 0;
    const bool alt = (keysym.mod & KMOD_ALT) != 0;

    if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
        if (alt) {
            return {std::nullopt, true};
        }
        return {Key::character(keycode::Enter)};
    }
    // Alt without Ctrl: Ctrl+Alt is how some systems send AltGr, which types characters, and
    // AltGr itself comes as the mode modifier.
    if (alt && !ctrl && (keysym.mod & KMOD_MODE) == 0) {
        auto code = altScanCode(keysym.scancode);
        return {code ? std::optional<Key>(Key::extended(*code)) : std::nullopt, false, true};
    }
    // Ctrl+Break is Ctrl with the Pause key, whatever the keyboard layout calls it then.
    if (ctrl && !alt &&
        (sym == SDLK_c || sym == SDLK_PAUSE || keysym.scancode == SDL_SCANCODE_PAUSE)) {
        return {Key::breakKey()};
    }
    switch (sym) {
    case SDLK_BACKSPACE:
        return {Key::character(keycode::Backspace)};
    case SDLK_TAB:
        return {Key::character(keycode::Tab)};
    case SDLK_ESCAPE:
        return {Key::character(keycode::Escape)};
    default:
        break;
    }
    if (auto key = extendedKey(sym)) {
        return {key};
    }
    if ((keysym.mod & KMOD_NUM) == 0) {
        return {keypadKey(sym)};
    }
    return {};
}

std::vector<std::optional<Key>> translateText(std::string_view utf8) {
    std::vector<std::optional<Key>> keys;
    while (!utf8.empty()) {
        // Bytes that are no character (SDL passes on what the input method gives) are no key.
        std::optional<char32_t> cp = takeUtf8(utf8);
        if (auto code = cp ? unicodeToCp437(*cp) : std::nullopt) {
            keys.push_back(Key::character(*code));
        } else {
            keys.push_back(std::nullopt);
        }
    }
    return keys;
}

} // namespace molveran
