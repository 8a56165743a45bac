#pragma once

#include "platform/Key.h"

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

namespace molveran {

// What a key going down in the window means: a key for the program, the full-screen switch, or
// nothing (keys that type characters arrive as text instead, so none is delivered twice).
struct KeyPress {
    std::optional<Key> key;
    bool toggleFullScreen = false;
};

// Enter, Backspace, Tab and Esc as their characters; the arrows, Home, End, Ins, Del, PgUp, PgDn
// and F1 to F12 (also on the keypad with Num Lock off) as extended keys; Ctrl+C and
// Ctrl+Pause (Ctrl+Break) as Break; Alt+Enter switches full screen.
KeyPress translateKeyDown(const SDL_Keysym& keysym);

// The characters of typed text (UTF-8) in code page 437; nullopt for each character that has no
// code there, which the host refuses with the bell.
std::vector<std::optional<Key>> translateText(std::string_view utf8);

} // namespace molveran
