#include "UnifontHex.h"
#include "platform/Cp437.h"
#include "platform/image/Font8x16.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace molveran {
namespace {

// Rows of a glyph as hexadecimal digits, the way the hex font writes them.
std::string hexRows(const Glyph8x16& g) {
    std::string s;
    for (std::uint8_t row : g) {
        s += "0123456789ABCDEF"[row >> 4];
        s += "0123456789ABCDEF"[row & 15];
    }
    return s;
}

TEST(Font8x16, GlyphsComeFromTheCodePageThroughUnifont) {
    struct Case {
        std::uint8_t code;
        const char* rows;
    };
    // Unifont's own bitmaps of the code points these codes show.
    const Case cases[] = {
        {'A', "0000000018242442427E424242420000"},
        {'0', "00000000182442464A52624224180000"},
        {234, "000000003E4141414141221414770000"}, // the ohm sign, capital omega
        {219, "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF"}, // full block
        {220, "0000000000000000FFFFFFFFFFFFFFFF"}, // lower half block
        {205, "000000000000FF00FF00000000000000"}, // double horizontal line
        {0, "00000000000000000000000000000000"},   // shows as a blank
        {' ', "00000000000000000000000000000000"},
        {255, "00000000000000000000000000000000"}, // no-break space
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hexRows(glyph(c.code)), c.rows) << "code " << int(c.code);
    }
}

TEST(Font8x16, EveryPrintableCodeOutsideTheBlanksHasInk) {
    for (int code = 1; code < 255; ++code) {
        if (code == ' ') {
            continue;
        }
        const Glyph8x16& g = glyph(static_cast<std::uint8_t>(code));
        bool ink = false;
        for (std::uint8_t row : g) {
            ink = ink || row != 0;
        }
        EXPECT_TRUE(ink) << "code " << code;
    }
}

// A hex font with a glyph for every code point of the code page: each glyph's first row holds
// the low byte of its code point, so the test can tell which glyph went where.
std::string completeHexFont() {
    std::string font = "# a comment line\n0000:00000000000000000000000000000000\n";
    char line[64];
    for (int code = 0; code < 256; ++code) {
        char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(code));
        std::snprintf(line, sizeof line, "%04X:%02X000000000000000000000000000000\n",
                      static_cast<unsigned>(cp), static_cast<unsigned>(cp & 0xFF));
        font += line;
    }
    return font;
}

TEST(UnifontHex, TakesEachCodesGlyphThroughTheCodePageTable) {
    std::istringstream in(completeHexFont());
    Cp437Glyphs glyphs = readCp437Glyphs(in);
    EXPECT_EQ(glyphs['A'][0], 0x41);
    EXPECT_EQ(glyphs[234][0], 0xA9); // U+03A9
    EXPECT_EQ(glyphs[1][0], 0x3A);   // U+263A
    EXPECT_EQ(glyphs[0][0], 0x20);   // U+0020, like code 32
}

TEST(UnifontHex, RefusesFontsThatCannotServeTheCodePage) {
    struct Case {
        const char* name;
        std::string font;
        const char* message;
    };
    std::string complete = completeHexFont();
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = complete;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const Case cases[] = {
        {"wide glyph",
         replaced("0041:41000000000000000000000000000000", "0041:" + std::string(64, '0')),
         "glyph U+0041 on line 68 is 16 pixels wide; code page 437 needs 8 x 16 glyphs"},
        {"missing glyph", replaced("0041:41000000000000000000000000000000\n", ""),
         "no glyph for U+0041 (code 65)"},
        {"short glyph", replaced("0041:41000000000000000000000000000000", "0041:4100"),
         "has 4 digits"},
        {"not hex", replaced("0041:41", "0041:G1"), "is not a glyph"},
        {"no colon", replaced("0041:", "0041"), "is not a glyph"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.font);
        try {
            readCp437Glyphs(in);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const UnifontHexError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

} // namespace
} // namespace molveran
