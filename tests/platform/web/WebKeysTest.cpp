/*
 * Checks how one browser key event becomes a PC key press: a table of cases goes through
 * translateWebKey, and each outcome is compared by its key, its refusal and whether the event
 * counts as taken. A row describes an event by name or character, physical place and modifiers,
 * and press turns that row into the event. Alt+Enter has its own test, because it yields a switch
 * to full screen and no key. No state passes from one case to the next, so the order of the rows
 * does not matter.
 */
#include "platform/web/WebKeys.h"

#include "support/KeyText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molveran {
namespace {

// Each value is its own bit, so a row can combine them with |: Ctrl | Alt | AltGraph is 1 + 2 + 8
// = 11, and press takes the bits apart again. The enum is unscoped so that the combination
// converts to the unsigned field without a cast.
enum Modifier : unsigned { None = 0, Ctrl = 1, Alt = 2, Meta = 4, AltGraph = 8, Shift = 16 };

// An aggregate filled by position: the order of the fields is the order of the values in the rows,
// and refuse stays last so that rows can omit it.
struct Case {
    const char* what;
    // A row gives either key or character and leaves the other empty or 0.
    std::string_view key;  // a key's name, or empty
    char32_t character;    // the character typed, or 0
    // With Alt the place decides: U'a' on KeyQ expects 16, the code of Q's place, while U'a' on
    // KeyA expects 30.
    std::string_view code; // the physical key
    unsigned modifiers;
    std::optional<Key> expected;
    // Tells apart two outcomes without a key: the euro sign is refused and still taken, while
    // Ctrl+R is neither.
    bool refuse = false;
};

// Reads only the input half of a case, so what a caller puts in expected has no effect here. Shift
// is not passed on as a flag: it shows in the character, as U'A' or U'C'.
WebKeyPress press(const Case& c) {
    WebKeyEvent event;
    event.key = c.key;
    event.character = c.character;
    event.code = c.code;
    event.ctrl = (c.modifiers & Ctrl) != 0;
    event.alt = (c.modifiers & Alt) != 0;
    event.meta = (c.modifiers & Meta) != 0;
    // AltGr can arrive together with ctrl and alt, so it needs its own flag: with it, @ on KeyQ is
    // expected as a character; with Alt only, q on that key gives extended 16.
    event.altGraph = (c.modifiers & AltGraph) != 0;
    return translateWebKey(event);
}

using test::describe;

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
        {"Tab", "Tab", 0, "Tab", None, Key::character(9)},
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
        {"PgUp", "PageUp", 0, "PageUp", None, Key::extended(73)},
        {"PgDn", "PageDown", 0, "PageDown", None, Key::extended(81)},
        {"F1", "F1", 0, "F1", None, Key::extended(59)},
        {"F10", "F10", 0, "F10", None, Key::extended(68)},
        {"F11", "F11", 0, "F11", None, Key::extended(133)},
        {"F12", "F12", 0, "F12", None, Key::extended(134)},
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
        // A key with Alt: the PC's extended key of its place, no character.
        {"Alt+A", {}, U'a', "KeyA", Alt, Key::extended(30)},
        {"Alt+Q", {}, U'q', "KeyQ", Alt, Key::extended(16)},
        {"Alt+P", {}, U'p', "KeyP", Alt, Key::extended(25)},
        {"Alt+L", {}, U'l', "KeyL", Alt, Key::extended(38)},
        {"Alt+Z", {}, U'z', "KeyZ", Alt, Key::extended(44)},
        {"Alt+M", {}, U'm', "KeyM", Alt, Key::extended(50)},
        {"Alt+Q where the layout has A there (AZERTY)", {}, U'a', "KeyQ", Alt, Key::extended(16)},
        {"Alt+S with the character Option gives on a Mac",
         {},
         U'\u00DF',
         "KeyS",
         Alt,
         Key::extended(31)},
        {"Alt+1", {}, U'1', "Digit1", Alt, Key::extended(120)},
        {"Alt+0", {}, U'0', "Digit0", Alt, Key::extended(129)},
        {"Alt+=", {}, U'=', "Equal", Alt, Key::extended(131)},
        {"Alt+F1", "F1", 0, "F1", Alt, Key::extended(104)},
        {"Alt+F12", "F12", 0, "F12", Alt, Key::extended(140)},
        {"Alt+Esc", "Escape", 0, "Escape", Alt, Key::extended(1)},
        {"Alt+Tab (where the system lets it through)", "Tab", 0, "Tab", Alt, Key::extended(165)},
        {"Alt+/", {}, U'/', "Slash", Alt, Key::extended(53)},
        {"Alt+Left stays on the page", "ArrowLeft", 0, "ArrowLeft", Alt, Key::extended(155)},
        {"Alt+Del", "Delete", 0, "Delete", Alt, Key::extended(163)},
        {"Alt with a keypad digit composes on a PC", {}, U'5', "Numpad5", Alt, std::nullopt},
        {"Ctrl+Alt+C is not Break", {}, U'c', "KeyC", Ctrl | Alt, std::nullopt},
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
        EXPECT_EQ(describe(p.key), describe(c.expected)) << c.what;
        EXPECT_EQ(p.refuse, c.refuse) << c.what;
        // No row here asks for full screen, so a press is taken exactly when it has a key or is
        // refused.
        EXPECT_EQ(p.taken(), c.expected.has_value() || c.refuse) << c.what;
    }
}

TEST(WebKeys, AltEnterSwitchesFullScreen) {
    for (std::string_view code : {"Enter", "NumpadEnter"}) {
        const WebKeyPress p = press({"Alt+Enter", "Enter", 0, code, Alt, std::nullopt});
        EXPECT_TRUE(p.toggleFullScreen) << code;
        EXPECT_FALSE(p.key.has_value()) << code;
        // The key is empty here, so taken must also count the switch to full screen.
        EXPECT_TRUE(p.taken()) << code;
    }
    // The counterpart without Alt: the same key must not switch.
    EXPECT_FALSE(press({"Enter", "Enter", 0, "Enter", None, std::nullopt}).toggleFullScreen);
}

} // namespace
} // namespace molveran
