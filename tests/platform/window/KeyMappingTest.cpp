/*
 * Checks the two ways a key comes in through SDL: translateKeyDown for key events and
 * translateText for typed text. A key that types a character is expected to give nothing as a key
 * event, since its character comes as text; otherwise one press would count twice. With Alt held
 * the roles change: the key event gives the code and dropsText says that the text is to be
 * ignored, except where the modifiers mean AltGr. The tests build SDL_Keysym values by hand and
 * run them through these functions, with describe making actual and expected keys comparable.
 */
#include "platform/window/KeyMapping.h"

#include "support/KeyText.h"

#include <gtest/gtest.h>

#include <string>

namespace molveran {
namespace {

// Builds an event from what the key means, with the scancode looked up in SDL's current key map.
// The default modifier also means Num Lock off, so SDLK_KP_8 alone stands for the arrow, extended
// 72, and needs KMOD_NUM to stand for the digit.
SDL_Keysym keysym(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    // Value-initialised so that a field not set below is zero and not indeterminate.
    SDL_Keysym k{};
    k.sym = sym;
    k.scancode = SDL_GetScancodeFromKey(sym);
    k.mod = mod;
    return k;
}

// A key known only by its place on the keyboard: what the layout makes of it is unknown.
SDL_Keysym scancode(SDL_Scancode code, Uint16 mod) {
    SDL_Keysym k{};
    k.sym = SDLK_UNKNOWN;
    k.scancode = code;
    k.mod = mod;
    return k;
}

using test::describe;

// The rows with std::nullopt matter as much as the others: a key given here for c or a keypad
// digit would come a second time with its text. Ctrl+C gives Break but Ctrl+Alt+C does not,
// because that pair may be AltGr typing a character.
TEST(KeyMapping, KeysThatTypeNoCharacterComeFromKeyEvents) {
    struct Case {
        const char* name;
        SDL_Keysym keysym;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {"Enter", keysym(SDLK_RETURN), Key::character(13)},
        {"keypad Enter", keysym(SDLK_KP_ENTER, KMOD_NUM), Key::character(13)},
        {"Backspace", keysym(SDLK_BACKSPACE), Key::character(8)},
        {"Tab", keysym(SDLK_TAB), Key::character(9)},
        {"Shift+Tab", keysym(SDLK_TAB, KMOD_LSHIFT), Key::character(9)},
        {"Esc", keysym(SDLK_ESCAPE), Key::character(27)},
        {"Up", keysym(SDLK_UP), Key::extended(72)},
        {"Down", keysym(SDLK_DOWN), Key::extended(80)},
        {"Left", keysym(SDLK_LEFT), Key::extended(75)},
        {"Right", keysym(SDLK_RIGHT), Key::extended(77)},
        {"Home", keysym(SDLK_HOME), Key::extended(71)},
        {"End", keysym(SDLK_END), Key::extended(79)},
        {"Ins", keysym(SDLK_INSERT), Key::extended(82)},
        {"Del", keysym(SDLK_DELETE), Key::extended(83)},
        {"PgUp", keysym(SDLK_PAGEUP), Key::extended(73)},
        {"PgDn", keysym(SDLK_PAGEDOWN), Key::extended(81)},
        {"F1", keysym(SDLK_F1), Key::extended(59)},
        {"F5", keysym(SDLK_F5), Key::extended(63)},
        {"F10", keysym(SDLK_F10), Key::extended(68)},
        {"F11", keysym(SDLK_F11), Key::extended(133)},
        {"F12", keysym(SDLK_F12), Key::extended(134)},
        {"Shift+Left", keysym(SDLK_LEFT, KMOD_LSHIFT), Key::extended(75)},
        {"Ctrl+C", keysym(SDLK_c, KMOD_LCTRL), Key::breakKey()},
        {"right Ctrl+C", keysym(SDLK_c, KMOD_RCTRL), Key::breakKey()},
        {"Ctrl+Pause", keysym(SDLK_PAUSE, KMOD_LCTRL), Key::breakKey()},
        {"Ctrl+Break, named otherwise", scancode(SDL_SCANCODE_PAUSE, KMOD_LCTRL), Key::breakKey()},
        // Keys that type characters arrive as text: their key events give nothing.
        {"c", keysym(SDLK_c), std::nullopt},
        {"Shift+c", keysym(SDLK_c, KMOD_LSHIFT), std::nullopt},
        {"Ctrl+Alt+C (AltGr on some layouts)", keysym(SDLK_c, KMOD_LCTRL | KMOD_LALT),
         std::nullopt},
        {"space", keysym(SDLK_SPACE), std::nullopt},
        {"1", keysym(SDLK_1), std::nullopt},
        {"Pause alone", keysym(SDLK_PAUSE), std::nullopt},
        {"Ctrl alone", keysym(SDLK_LCTRL, KMOD_LCTRL), std::nullopt},
        // The keypad types digits with Num Lock on and moves with it off.
        {"keypad 8, Num Lock on", keysym(SDLK_KP_8, KMOD_NUM), std::nullopt},
        {"keypad 8, Num Lock off", keysym(SDLK_KP_8), Key::extended(72)},
        {"keypad 2, Num Lock off", keysym(SDLK_KP_2), Key::extended(80)},
        {"keypad 4, Num Lock off", keysym(SDLK_KP_4), Key::extended(75)},
        {"keypad 6, Num Lock off", keysym(SDLK_KP_6), Key::extended(77)},
        {"keypad 7, Num Lock off", keysym(SDLK_KP_7), Key::extended(71)},
        {"keypad 1, Num Lock off", keysym(SDLK_KP_1), Key::extended(79)},
        {"keypad 9, Num Lock off", keysym(SDLK_KP_9), Key::extended(73)},
        {"keypad 3, Num Lock off", keysym(SDLK_KP_3), Key::extended(81)},
        {"keypad 0, Num Lock off", keysym(SDLK_KP_0), Key::extended(82)},
        {"keypad point, Num Lock off", keysym(SDLK_KP_PERIOD), Key::extended(83)},
        {"keypad 5, Num Lock off", keysym(SDLK_KP_5), std::nullopt},
    };
    for (const Case& c : cases) {
        KeyPress press = translateKeyDown(c.keysym);
        EXPECT_EQ(describe(press.key), describe(c.key)) << c.name;
        EXPECT_FALSE(press.toggleFullScreen) << c.name;
    }
}

// The codes are not the plain ones: F1 is 59 alone and 104 with Alt, Left 75 and 155. The digit
// row runs on from 1 to equals: 1 is 120, 0 is 129, minus 130, equals 131.
TEST(KeyMapping, KeysPressedWithAltHaveNoCharacterCodeAndDropTheirText) {
    struct Case {
        const char* name;
        SDL_Keysym keysym;
        std::optional<Key> key;
    };
    // By the key's place on the keyboard, whatever the layout makes it type.
    const Case cases[] = {
        {"Alt+N", scancode(SDL_SCANCODE_N, KMOD_LALT), Key::extended(49)},
        {"right Alt+Y", scancode(SDL_SCANCODE_Y, KMOD_RALT), Key::extended(21)},
        {"Alt+Shift+Q", scancode(SDL_SCANCODE_Q, KMOD_LALT | KMOD_LSHIFT), Key::extended(16)},
        {"Alt+A", scancode(SDL_SCANCODE_A, KMOD_LALT), Key::extended(30)},
        {"Alt+M", scancode(SDL_SCANCODE_M, KMOD_LALT), Key::extended(50)},
        {"Alt+Z", scancode(SDL_SCANCODE_Z, KMOD_LALT), Key::extended(44)},
        {"Alt+1", scancode(SDL_SCANCODE_1, KMOD_LALT), Key::extended(120)},
        {"Alt+0", scancode(SDL_SCANCODE_0, KMOD_LALT), Key::extended(129)},
        {"Alt+minus", scancode(SDL_SCANCODE_MINUS, KMOD_LALT), Key::extended(130)},
        {"Alt+equals", scancode(SDL_SCANCODE_EQUALS, KMOD_LALT), Key::extended(131)},
        {"Alt+comma", scancode(SDL_SCANCODE_COMMA, KMOD_LALT), Key::extended(51)},
        {"Alt+F1", scancode(SDL_SCANCODE_F1, KMOD_LALT), Key::extended(104)},
        {"Alt+F10", scancode(SDL_SCANCODE_F10, KMOD_LALT), Key::extended(113)},
        {"Alt+F12", scancode(SDL_SCANCODE_F12, KMOD_LALT), Key::extended(140)},
        {"Alt+Left", scancode(SDL_SCANCODE_LEFT, KMOD_LALT), Key::extended(155)},
        {"Alt+Del", scancode(SDL_SCANCODE_DELETE, KMOD_LALT), Key::extended(163)},
        {"Alt+Backspace", scancode(SDL_SCANCODE_BACKSPACE, KMOD_LALT), Key::extended(14)},
        {"Alt+Esc", scancode(SDL_SCANCODE_ESCAPE, KMOD_LALT), Key::extended(1)},
        {"Alt+space (no key on a PC)", scancode(SDL_SCANCODE_SPACE, KMOD_LALT), std::nullopt},
        {"Alt+keypad 5", scancode(SDL_SCANCODE_KP_5, KMOD_LALT | KMOD_NUM), std::nullopt},
    };
    for (const Case& c : cases) {
        KeyPress press = translateKeyDown(c.keysym);
        EXPECT_EQ(describe(press.key), describe(c.key)) << c.name;
        // Required even where no key results, as for Alt+space: text that follows such a press
        // must not be typed as a plain character.
        EXPECT_TRUE(press.dropsText) << c.name;
        EXPECT_FALSE(press.toggleFullScreen) << c.name;
    }
}

// Right Alt alone with Y gives 21 in the test above and drops its text. KMOD_MODE or Ctrl beside
// it marks AltGr, and then neither may happen, or the character would be lost.
TEST(KeyMapping, AltGrTypesItsCharacterAsText) {
    struct Case {
        const char* name;
        // No expected key is listed because every row expects the same: no key, and the text kept.
        SDL_Keysym keysym;
    };
    const Case cases[] = {
        {"AltGr (the mode key) with Q", keysym(SDLK_q, KMOD_MODE)},
        {"AltGr reported as right Alt and the mode key", keysym(SDLK_e, KMOD_RALT | KMOD_MODE)},
        {"Ctrl+Alt+Q, AltGr where the system sends it so", keysym(SDLK_q, KMOD_LCTRL | KMOD_RALT)},
        {"plain q", keysym(SDLK_q)},
    };
    for (const Case& c : cases) {
        KeyPress press = translateKeyDown(c.keysym);
        EXPECT_FALSE(press.key.has_value()) << c.name;
        EXPECT_FALSE(press.dropsText) << c.name;
    }
}

TEST(KeyMapping, AltEnterSwitchesFullScreenAndTypesNothing) {
    // Either Alt with either Enter: four combinations, each with the same outcome.
    for (Uint16 alt : {KMOD_LALT, KMOD_RALT}) {
        for (SDL_Keycode enter : {SDLK_RETURN, SDLK_KP_ENTER}) {
            KeyPress press = translateKeyDown(keysym(enter, alt));
            EXPECT_TRUE(press.toggleFullScreen);
            // A key here would mean that the switch also sends Enter, character 13, to whatever
            // the program is reading.
            EXPECT_FALSE(press.key.has_value());
        }
    }
}

// One entry is expected for each character, in order, with std::nullopt for one that is refused.
// The five bytes of a, euro sign, b give three entries, so a refused character neither stops the
// text nor vanishes from the result.
TEST(KeyMapping, TextBecomesCodePage437OrIsRefused) {
    struct Case {
        const char* text;
        std::vector<std::optional<Key>> keys;
    };
    // Some literals are split because a hex escape takes in as many hex digits as follow: in one
    // piece, \xff and the letter a would read as \xffa. That stray byte gives one empty entry, and
    // decoding goes on with the next byte.
    const Case cases[] = {
        {"a", {Key::character('a')}},
        {"Q", {Key::character('Q')}},
        {" ", {Key::character(' ')}},
        {"~", {Key::character('~')}},
        {"\xc3\xa9", {Key::character(130)}},     // e acute
        {"\xce\xa9", {Key::character(234)}},     // capital omega
        {"\xe2\x84\xa6", {Key::character(234)}}, // the ohm sign, its stand-in
        {"\xc2\xbd", {Key::character(171)}},     // one half
        {"\xe2\x94\x80", {Key::character(196)}}, // box drawing, light horizontal
        {"\xe2\x82\xac", {std::nullopt}},        // the euro sign is not in the code page
        {"\xf0\x9f\x98\x80", {std::nullopt}},    // nor is an emoji
        {"\xe2\x98\xba", {std::nullopt}},        // code 1's glyph: as input, a control code
        {"a\xe2\x82\xac"
         "b",
         {Key::character('a'), std::nullopt, Key::character('b')}},
        {"\xff"
         "a",
         {std::nullopt, Key::character('a')}}, // not UTF-8
        {"\xc3", {std::nullopt}},              // cut short
    };
    for (const Case& c : cases) {
        std::vector<std::optional<Key>> keys = translateText(c.text);
        // ASSERT and not EXPECT: the loop below uses one index on both vectors and would read past
        // the end of c.keys if keys were longer.
        ASSERT_EQ(keys.size(), c.keys.size()) << c.text;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(describe(keys[i]), describe(c.keys[i])) << c.text << " at " << i;
        }
    }
}

} // namespace
} // namespace molveran
