#include "platform/AsciiText.h"

#include "platform/Cp437.h"
#include "platform/Utf8.h"

#include <cstdlib>
#include <optional>

namespace molveran {

namespace {

// The stand-in of each code page 437 glyph beyond ASCII, by code, the glyphs above each row;
// "_" where there is none. Lines become | - + and double ones | = +, as the cell picture draws
// them: a corner or a line crossed is +, a vertical line with a line from one side stays |, and
// so does a double horizontal one (=); a double crossing is #, a block or shade #. Accented
// letters are their letters, the arrows and pointing triangles < > ^ v, the dots * and ., the
// circle o, micro u as in "uF". The ohm sign is R, as resistor codes write ohms in ASCII (470R,
// 4R7): O would read as the digit 0 in many fonts and make "470 Ω" "470 0". Greek letters,
// currency, fractions and the like have no stand-in that cannot mislead: "?".
constexpr std::string_view belowSpace =
    //   0- 15  ☺☻♥♦♣♠•◘○◙♂♀♪♫☼
    " ______*_o______"
    //  16- 31 ►◄↕‼¶§▬↨↑↓→←∟↔▲▼
    "><|!__-|^v><+-^v";
constexpr std::string_view aboveAscii =
    // 128-143 ÇüéâäàåçêëèïîìÄÅ
    "CueaaaaceeeiiiAA"
    // 144-159 ÉæÆôöòûùÿÖÜ¢£¥₧ƒ
    "EaAooouuyOU____f"
    // 160-175 áíóúñÑªº¿⌐¬½¼¡«»
    "aiounNao_____!<>"
    // 176-191 ░▒▓│┤╡╢╖╕╣║╗╝╜╛┐
    "###||||++||+++++"
    // 192-207 └┴┬├─┼╞╟╚╔╩╦╠═╬╧
    "+++|-+||++==|=#="
    // 208-223 ╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀
    "+=+++++++++#####"
    // 224-239 αßΓπΣσµτΦΘΩδ∞φε∩
    "______u___R_____"
    // 240-255 ≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ and the no-break space
    "=_____/~_..___# ";
static_assert(belowSpace.size() == 32 && aboveAscii.size() == 128);

char standInOf(std::uint8_t code) {
    const char c = code < 32 ? belowSpace[code] : code >= 128 ? aboveAscii[code - 128u] : '_';
    return c == '_' ? '?' : c;
}

// The code whose glyph is the code point, the symbols of codes 1 to 31 and 127 included
// (unicodeToCp437 leaves them out: typed, they are control characters).
std::optional<std::uint8_t> glyphCode(char32_t codePoint) {
    if (std::optional<std::uint8_t> code = unicodeToCp437(codePoint)) {
        return code;
    }
    for (int code : {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                     17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 127}) {
        if (cp437ToUnicode(static_cast<std::uint8_t>(code)) == codePoint) {
            return static_cast<std::uint8_t>(code);
        }
    }
    return std::nullopt;
}

} // namespace

char asciiStandIn(char32_t codePoint) {
    if (codePoint < 0x80) {
        return codePoint >= U' ' && codePoint < 0x7F ? static_cast<char>(codePoint) : '?';
    }
    if (std::optional<std::uint8_t> code = glyphCode(codePoint)) {
        return standInOf(*code);
    }
    switch (codePoint) {
    case U'\u2010': // hyphen
    case U'\u2013': // en dash
    case U'\u2014': // em dash
    case U'\u2212': // minus sign
        return '-';
    case U'\u2018':
    case U'\u2019':
        return '\'';
    case U'\u201C':
    case U'\u201D':
        return '"';
    case U'\u00D7': // multiplication sign
        return 'x';
    default:
        return '?';
    }
}

std::string asciiText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        if (static_cast<unsigned char>(utf8.front()) < 0x80) {
            out += utf8.front();
            utf8.remove_prefix(1);
            continue;
        }
        const std::optional<char32_t> c = takeUtf8(utf8);
        if (c == U'\u2026') {
            out += "...";
        } else {
            out += c ? asciiStandIn(*c) : '?';
        }
    }
    return out;
}

bool utf8Locale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang) {
    std::string_view locale = !lcAll.empty() ? lcAll : !lcCtype.empty() ? lcCtype : lang;
    // language_TERRITORY.codeset@modifier: the codeset, in any case, with or without its dash.
    const auto dot = locale.find('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    std::string_view codeset = locale.substr(dot + 1);
    codeset = codeset.substr(0, codeset.find('@'));
    std::string name;
    for (char c : codeset) {
        if (c != '-') {
            name += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
    }
    return name == "utf8";
}

bool utf8Environment() {
    auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string_view(value != nullptr ? value : "");
    };
    return utf8Locale(variable("LC_ALL"), variable("LC_CTYPE"), variable("LANG"));
}

std::string textForLocale(std::string_view utf8) {
    return utf8Environment() ? std::string(utf8) : asciiText(utf8);
}

} // namespace molveran
