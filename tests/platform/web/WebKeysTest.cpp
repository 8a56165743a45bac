/*
 * Checks how browser key events and pasted text turn into the program's keys. For single keys,
 * press() unpacks a table row into a WebKeyEvent and hands it to translateWebKey, and the answer
 * is held against the row's expected key, its refusal and taken(). Text goes through textKeys
 * instead, which gives a sequence of keys and one refusal flag. Keys are compared as the text
 * describe() makes of them, so a failure shows readable keys. Alt+Enter has a test of its own
 * because it yields neither a key nor a refusal.
 */
#include "platform/web/WebKeys.h"

#include "support/KeyText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molveran {
namespace {

// Each value is a bit of its own, and the enum is unscoped so that rows can join them with | into
// a plain unsigned: Ctrl | Alt | AltGraph is 1 + 2 + 8 = 11.
enum Modifier : unsigned {
    None = 0,
    Ctrl = 1,
    Alt = 2,
    Meta = 4,
    AltGraph = 8,
    Shift = 16,
    // Not a key, but kept in the same mask so that a row can combine it with one: Ctrl | Selection
    // is 33.
    Selection = 32, // text is selected on the page
};

// Rows are filled by position, so the order of the fields matters. A row gives either a key name
// or a character, never both; refuse stands last and defaults to false, so only rows that expect a
// refusal spell it out.
struct Case {
    const char* what;
    std::string_view key;  // a key's name, or empty
    char32_t character;    // the character typed, or 0
    std::string_view code; // the physical key
    unsigned modifiers;
    // Empty with refuse false means the event is left to the browser; empty with refuse true means
    // it is taken but types nothing.
    std::optional<Key> expected;
    bool refuse = false;
};

// Reads only the input half of the row; what, expected and refuse are for the caller to check.
WebKeyPress press(const Case& c) {
    WebKeyEvent event;
    event.key = c.key;
    event.character = c.character;
    event.code = c.code;
    // Each mask test leaves one bit or zero. With modifiers 11, 11 & Ctrl is 1 and gives true,
    // while 11 & Meta is 0 and gives false.
    event.ctrl = (c.modifiers & Ctrl) != 0;
    event.alt = (c.modifiers & Alt) != 0;
    event.meta = (c.modifiers & Meta) != 0;
    event.altGraph = (c.modifiers & AltGraph) != 0;
    event.shift = (c.modifiers & Shift) != 0;
    event.textSelected = (c.modifiers & Selection) != 0;
    return translateWebKey(event);
}

using test::describe;

// Neighbouring rows pin down which rule wins. Ctrl with Alt types a character only when AltGraph
// is reported too; Ctrl+C is found by its character on Dvorak but by the physical key on a
// Cyrillic layout; selected text hands Ctrl+C to the browser, yet not Ctrl+Break. A comma becomes
// a point only from NumpadDecimal. Function keys count up from F1 at 59, so F10 is 68.
TEST(WebKeys, Table) {
    const std::vector<Case> cases = {
        // Characters, in code page 437.
        {"a", {}, U'a', "KeyA", None, Key::character('a')},
        {"A with Shift", {}, U'A', "KeyA", Shift, Key::character('A')},
        {"minus", {}, U'-', "Minus", None, Key::character('-')},
        {"blank", {}, U' ', "Space", None, Key::character(' ')},
        {"e acute", {}, U'\u00E9', "Digit2", None, Key::character(130)},
        {"omega", {}, U'\u03A9', "KeyZ", None, Key::character(234)},
        {"AltGr @ (reported with Ctrl and Alt)",
         {},
         U'@',
         "KeyQ",
         Ctrl | Alt | AltGraph,
         Key::character('@')},
        {"a character the code page lacks", {}, U'\u20AC', "KeyE", AltGraph, std::nullopt, true},
        {"an emoji", {}, U'\U0001F600', "", None, std::nullopt, true},
        // Keys that type control characters.
        {"Enter", "Enter", 0, "Enter", None, Key::character(13)},
        {"keypad Enter", "Enter", 0, "NumpadEnter", None, Key::character(13)},
        {"Backspace", "Backspace", 0, "Backspace", None, Key::character(8)},
        {"Esc", "Escape", 0, "Escape", None, Key::character(27)},
        // Extended keys with their scan codes.
        {"Up", "ArrowUp", 0, "ArrowUp", None, Key::extended(scan::Up)},
        {"Down", "ArrowDown", 0, "ArrowDown", None, Key::extended(scan::Down)},
        {"Left", "ArrowLeft", 0, "ArrowLeft", None, Key::extended(scan::Left)},
        {"Right", "ArrowRight", 0, "ArrowRight", None, Key::extended(scan::Right)},
        {"Home", "Home", 0, "Home", None, Key::extended(71)},
        {"End", "End", 0, "End", None, Key::extended(79)},
        {"Ins", "Insert", 0, "Insert", None, Key::extended(82)},
        {"Del", "Delete", 0, "Delete", None, Key::extended(83)},
        {"keypad Del, Num Lock off", "Delete", 0, "NumpadDecimal", None, Key::extended(83)},
        {"keypad decimal point", {}, U'.', "NumpadDecimal", None, Key::character('.')},
        {"keypad decimal key on a German layout",
         {},
         U',',
         "NumpadDecimal",
         None,
         Key::character('.')},
        {"comma", {}, U',', "Comma", None, Key::character(',')},
        {"PgUp", "PageUp", 0, "PageUp", None, Key::extended(73)},
        {"PgDn", "PageDown", 0, "PageDown", None, Key::extended(81)},
        {"F1", "F1", 0, "F1", None, Key::extended(59)},
        {"F10", "F10", 0, "F10", None, Key::extended(68)},
        {"F9", "F9", 0, "F9", None, Key::extended(67)},
        // Break.
        {"Ctrl+C", {}, U'c', "KeyC", Ctrl, Key::breakKey()},
        {"Ctrl+Shift+C", {}, U'C', "KeyC", Ctrl | Shift, Key::breakKey()},
        {"Ctrl+C where the layout has c elsewhere (Dvorak)",
         {},
         U'c',
         "KeyI",
         Ctrl,
         Key::breakKey()},
        {"Ctrl+J in the place of C (Dvorak)", {}, U'j', "KeyC", Ctrl, std::nullopt},
        {"Ctrl+C on a Cyrillic layout", {}, U'\u0441', "KeyC", Ctrl, Key::breakKey()},
        {"Ctrl+Break", "Cancel", 0, "Pause", Ctrl, Key::breakKey()},
        {"Ctrl+Pause", "Pause", 0, "Pause", Ctrl, Key::breakKey()},
        {"Pause alone", "Pause", 0, "Pause", None, std::nullopt},
        // The browser's own: focus, reload, full screen, developer tools, and with Alt.
        {"Tab moves the focus", "Tab", 0, "Tab", None, std::nullopt},
        {"Shift+Tab moves it back", "Tab", 0, "Tab", Shift, std::nullopt},
        {"F5 reloads", "F5", 0, "F5", None, std::nullopt},
        {"F11 is full screen", "F11", 0, "F11", None, std::nullopt},
        {"F12 opens the developer tools", "F12", 0, "F12", None, std::nullopt},
        {"Alt+D reaches the address bar", {}, U'd', "KeyD", Alt, std::nullopt},
        {"Alt+F opens the menu", {}, U'f', "KeyF", Alt, std::nullopt},
        {"Alt+Left goes back", "ArrowLeft", 0, "ArrowLeft", Alt, std::nullopt},
        {"Alt+F4", "F4", 0, "F4", Alt, std::nullopt},
        {"Alt with a keypad digit", {}, U'5', "Numpad5", Alt, std::nullopt},
        {"Ctrl+Alt+C is not Break", {}, U'c', "KeyC", Ctrl | Alt, std::nullopt},
        {"Ctrl+C with text selected copies", {}, U'c', "KeyC", Ctrl | Selection, std::nullopt},
        {"Ctrl+Break with text selected is Break", "Cancel", 0, "Pause", Ctrl | Selection,
         Key::breakKey()},
        {"Shift+Insert pastes", "Insert", 0, "Insert", Shift, std::nullopt},
        {"a with text selected", {}, U'a', "KeyA", Selection, Key::character('a')},
        // The browser's and the system's own.
        {"Ctrl+R", {}, U'r', "KeyR", Ctrl, std::nullopt},
        {"Ctrl+V", {}, U'v', "KeyV", Ctrl, std::nullopt},
        {"Meta+C", {}, U'c', "KeyC", Meta, std::nullopt},
        {"Meta+Left", "ArrowLeft", 0, "ArrowLeft", Meta, std::nullopt},
        {"a key the program has no use for", "ContextMenu", 0, "ContextMenu", None, std::nullopt},
        {"Shift alone", "Shift", 0, "ShiftLeft", Shift, std::nullopt},
    };
    for (const Case& c : cases) {
        const WebKeyPress p = press(c);
        // Both sides are optional, so a row without a key is compared the same way as one with a
        // key.
        EXPECT_EQ(describe(p.key), describe(c.expected)) << c.what;
        EXPECT_EQ(p.refuse, c.refuse) << c.what;
        // For the euro sign there is no key but a refusal, so taken() must be true; for Ctrl+R
        // both are missing and it must be false.
        EXPECT_EQ(p.taken(), c.expected.has_value() || c.refuse) << c.what;
    }
}

// Unlike a pressed Tab, which stays with the browser, a tab inside text arrives as character 9.
// Character 3 in text is dropped and does not act as Break.
TEST(WebKeys, TextArrivesAsTheKeysThatTypeIt) {
    struct TextCase {
        const char* what;
        std::string_view text;
        std::vector<Key> keys;
        // One flag for the whole text: a refused character does not stop the others, so 1, euro
        // sign, 2 still gives 1 and 2. Dropped control characters and broken UTF-8 leave it false.
        bool refused = false;
    };
    const Key enter = Key::character(13);
    // In "9\r\n1\n5\r" the CR LF pair, the lone LF and the final CR each give one Enter, six keys
    // in all. The literal with \x7f is split before its 1 because a hex escape would otherwise
    // swallow that digit.
    const std::vector<TextCase> cases = {
        {"digits", "12", {Key::character('1'), Key::character('2')}},
        {"a line end of each kind, CR LF as one",
         "9\r\n1\n5\r",
         {Key::character('9'), enter, Key::character('1'), enter, Key::character('5'), enter}},
        {"two line ends", "\r\n\r\n", {enter, enter}},
        {"a tab", "a\tb", {Key::character('a'), Key::character(9), Key::character('b')}},
        {"control characters are dropped",
         "\x1b[A\x03\x7f"
         "1",
         {Key::character('['), Key::character('A'), Key::character('1')}},
        {"in code page 437", "\u00e9\u03a9", {Key::character(130), Key::character(234)}},
        {"a character it lacks is refused",
         "1\u20ac2",
         {Key::character('1'), Key::character('2')},
         true},
        {"bytes that are no UTF-8 are dropped",
         "1\xff"
         "\xc3",
         {Key::character('1')}},
        {"nothing", "", {}},
    };
    for (const TextCase& c : cases) {
        const WebText got = textKeys(c.text);
        // Declared inside the loop so that each row starts with empty lists; comparing whole lists
        // checks number and order of the keys at once.
        std::vector<std::string> shown, expected;
        for (const Key& k : got.keys) {
            shown.push_back(describe(k));
        }
        for (const Key& k : c.keys) {
            expected.push_back(describe(k));
        }
        EXPECT_EQ(shown, expected) << c.what;
        EXPECT_EQ(got.refused, c.refused) << c.what;
    }
}

TEST(WebKeys, AltEnterSwitchesFullScreen) {
    for (std::string_view code : {"Enter", "NumpadEnter"}) {
        // press() does not read the nullopt; the lines below state what is expected.
        const WebKeyPress p = press({"Alt+Enter", "Enter", 0, code, Alt, std::nullopt});
        EXPECT_TRUE(p.toggleFullScreen) << code;
        EXPECT_FALSE(p.key.has_value()) << code;
        // Taken although there is no key, which the table's formula for taken() could not express.
        EXPECT_TRUE(p.taken()) << code;
    }
    // The counterpart without Alt: the same key must not switch the screen.
    EXPECT_FALSE(press({"Enter", "Enter", 0, "Enter", None, std::nullopt}).toggleFullScreen);
}

} // namespace
} // namespace molveran
