#pragma once

#include "platform/Key.h"

#include <optional>
#include <string_view>

namespace molveran {

// One keydown event of the page, as the browser reports it: the key's name ("Enter",
// "ArrowLeft", "F5", ...) or the one character it types, the physical key ("KeyA", "Pause"),
// and the modifiers held.
struct WebKeyEvent {
    std::string_view key;   // the name of a key that types no character, else empty
    char32_t character = 0; // the one character the key types, else 0
    std::string_view code;  // the physical key
    bool ctrl = false;
    bool alt = false;
    bool meta = false;     // the Windows or Command key: the browser's and the system's own
    bool altGraph = false; // AltGr: a character key, even where it also reports Ctrl and Alt
};

// What the page does with a keydown event.
struct WebKeyPress {
    std::optional<Key> key;        // a key for the program
    bool refuse = false;           // a character the code page lacks: the bell, nothing typed
    bool toggleFullScreen = false; // Alt+Enter
    // Whether the event is the page's (it keeps the browser from acting on it); false leaves it
    // to the browser, as for Ctrl+R or Ctrl+T.
    bool taken() const { return key.has_value() || refuse || toggleFullScreen; }
};

// As in the window: Enter, Backspace, Tab and Esc as their characters; the arrows, Home, End,
// Ins, Del, PgUp, PgDn and F1 to F12 as extended keys with their scan codes; Ctrl+C and
// Ctrl+Break as Break; a key with Alt as the PC's extended key of its place on the keyboard,
// without a character (so Alt+Left does not leave the page either), and Alt+Enter as the switch
// to full screen; typed characters in code page 437, AltGr's included. Other Ctrl and Meta
// combinations stay the browser's.
WebKeyPress translateWebKey(const WebKeyEvent& event);

} // namespace molveran
