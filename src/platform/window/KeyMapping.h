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
    // The text that this key press types (it comes right after it) is no key: a key pressed
    // with Alt has no character code.
    bool dropsText = false;
};

// Enter, Backspace, Tab and Esc as their characters; the arrows, Home, End, Ins, Del, PgUp, PgDn
// and F1 to F12 (also on the keypad with Num Lock off) as extended keys; Ctrl+C and
// Ctrl+Pause (Ctrl+Break) as Break; Alt+Enter switches full screen; any other key pressed with
// Alt (not AltGr) as the extended key that a PC keyboard gives for it (Alt+N: 0 and 49), or
// nothing where it gives none.
KeyPress translateKeyDown(const SDL_Keysym& keysym);

// The characters of typed text (UTF-8) in code page 437; nullopt for each character that has no
// code there, which the host refuses with the bell.
std::vector<std::optional<Key>> translateText(std::string_view utf8);

} // namespace molveran
