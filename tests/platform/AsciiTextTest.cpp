// What a terminal that takes only ASCII is sent for the characters beyond it.

#include "platform/AsciiText.h"
#include "platform/Cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace molveran {
namespace {

// The characters the program prints beyond ASCII, and the marks of its texts.
TEST(AsciiStandIn, ThePrintedCharactersReadAsTheyDo) {
    struct Case {
        char32_t from;
        char to;
    };
    for (const Case& c : {
             Case{U'╔', '+'},      Case{U'╗', '+'}, Case{U'╚', '+'},    Case{U'╝', '+'},
             Case{U'║', '|'},      Case{U'═', '='}, Case{U'─', '-'},    Case{U'│', '|'},
             Case{U'┼', '+'},      Case{U'├', '|'}, Case{U'╬', '#'},    Case{U'Ω', 'R'},
             Case{U'\u2126', 'R'}, // the ohm sign's own code point
             Case{U'µ', 'u'},      Case{U'é', 'e'}, Case{U'►', '>'},    Case{U'▼', 'v'},
             Case{U'•', '*'},      Case{U'○', 'o'}, Case{U'·', '.'},    Case{U'—', '-'},
             Case{U'×', 'x'},      Case{U'π', '?'}, Case{U'½', '?'},    Case{U'€', '?'},
             Case{U'a', 'a'},      Case{U'~', '~'}, Case{U'\x7f', '?'}, Case{U'\n', '?'},
         }) {
        EXPECT_EQ(asciiStandIn(c.from), c.to) << static_cast<unsigned>(c.from);
    }
}

// Every glyph of the code page has one printable ASCII character, and printable ASCII is
// itself, so that each cell stays one cell.
TEST(AsciiStandIn, EveryCodePageGlyphHasOnePrintableCharacter) {
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = cp437ToUnicode(static_cast<std::uint8_t>(code));
        const char c = asciiStandIn(glyph);
        EXPECT_TRUE(c >= ' ' && c < 0x7F) << code;
        if (code >= 32 && code < 127) {
            EXPECT_EQ(c, static_cast<char>(code));
        }
    }
}

TEST(AsciiText, TitlesAndLinesInAscii) {
    struct Case {
        std::string from;
        std::string to;
    };
    for (const Case& c : {
             Case{"molveran \u2014 NPN 9 V 1000 Hz 5 %: checking\u2026",
                  "molveran - NPN 9 V 1000 Hz 5 %: checking..."},
             Case{"R2 and R3 (6.8 K\u03a9) at 150 \u00b5s", "R2 and R3 (6.8 KR) at 150 us"},
             Case{"plain ASCII stays\tas it is", "plain ASCII stays\tas it is"},
             Case{"cut \xe2\x80", "cut ?"},      // a character cut short
             Case{"\xff\xfe bytes", "?? bytes"}, // bytes that are no UTF-8
             Case{"", ""},
         }) {
        EXPECT_EQ(asciiText(c.from), c.to) << c.from;
    }
}

} // namespace
} // namespace molveran
