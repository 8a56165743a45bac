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
