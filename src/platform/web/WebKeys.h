#pragma once

#include "platform/Key.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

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
    bool shift = false;
    bool meta = false;         // the Windows or Command key: the browser's and the system's own
    bool altGraph = false;     // AltGr: a character key, even where it also reports Ctrl and Alt
    bool textSelected = false; // the page has text selected (Ctrl+C copies it)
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

// As in the window: Enter, Backspace and Esc as their characters; the arrows, Home, End, Ins,
// Del, PgUp, PgDn and F1 to F10 as extended keys with their scan codes; Ctrl+C and Ctrl+Break
// as Break; Alt+Enter as the switch to full screen; typed characters in code page 437, AltGr's
// included, and the keypad's decimal key as "." whatever the layout makes of it. The keys that
// are the browser's stay the browser's: Tab and Shift+Tab (which move the focus into and out of
// the program), F5, F11 and F12, every other combination with Alt (the program uses none),
// Ctrl+C while text is selected (it copies), Ctrl+V and Shift+Insert (they paste, and the page
// types what they paste: pastedKeys), and the other Ctrl and Meta combinations.
WebKeyPress translateWebKey(const WebKeyEvent& event);

// Text that arrives other than as key events (pasted, composed by an input method, typed on a
// touch screen's keyboard), as the keys that type it. As a paste in the terminal: characters
// and Tab, and a line end (CR, LF or CR LF) as one Enter; other control characters are dropped,
// and a character that code page 437 lacks is refused (one bell for the text).
struct WebText {
    std::vector<Key> keys;
    bool refused = false;
};
WebText textKeys(std::string_view utf8);

} // namespace molveran
