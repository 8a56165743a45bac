#include "UnifontHex.h"

#include "platform/Cp437.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace molveran {

namespace {

std::string codePointName(char32_t cp) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(cp));
    return text;
}

bool isHexDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos;
}

std::uint8_t hexByte(std::string_view two) {
    unsigned v = 0;
    std::from_chars(two.data(), two.data() + 2, v, 16);
    return static_cast<std::uint8_t>(v);
}

} // namespace

Cp437Glyphs readCp437Glyphs(std::istream& hexFont) {
    // The code points the code page needs, and which codes show each of them.
    std::unordered_map<char32_t, std::optional<Glyph8x16>> wanted;
    for (int code = 0; code < 256; ++code) {
        wanted.emplace(cp437ToUnicode(static_cast<std::uint8_t>(code)), std::nullopt);
    }

    std::string line;
    int lineNumber = 0;
    while (std::getline(hexFont, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        auto colon = line.find(':');
        std::string_view key = std::string_view(line).substr(0, colon);
        std::string_view bits = colon == std::string::npos
                                    ? std::string_view()
                                    : std::string_view(line).substr(colon + 1);
        if (colon == std::string::npos || key.size() < 4 || key.size() > 6 || !isHexDigits(key) ||
            !isHexDigits(bits)) {
            throw UnifontHexError("line " + std::to_string(lineNumber) +
                                  " is not a glyph of the hex format");
        }
        unsigned cpValue = 0;
        std::from_chars(key.data(), key.data() + key.size(), cpValue, 16);
        auto it = wanted.find(static_cast<char32_t>(cpValue));
        if (it == wanted.end()) {
            continue;
        }
        if (bits.size() != 32) {
            throw UnifontHexError(
                "glyph " + codePointName(it->first) + " on line " + std::to_string(lineNumber) +
                (bits.size() == 64 ? " is 16 pixels wide"
                                   : " has " + std::to_string(bits.size()) + " digits") +
                "; code page 437 needs 8 x 16 glyphs");
        }
        Glyph8x16 g{};
        for (int row = 0; row < 16; ++row) {
            g[row] = hexByte(bits.substr(2 * row, 2));
        }
        it->second = g;
    }

    Cp437Glyphs glyphs{};
    for (int code = 0; code < 256; ++code) {
        char32_t cp = cp437ToUnicode(static_cast<std::uint8_t>(code));
        const auto& g = wanted.at(cp);
        if (!g) {
            throw UnifontHexError("the font has no glyph for " + codePointName(cp) + " (code " +
                                  std::to_string(code) + ")");
        }
        glyphs[code] = *g;
    }
    return glyphs;
}

std::string glyphSource(const Cp437Glyphs& glyphs) {
    std::string out =
        "// Generated at build time from GNU Unifont by molveran-font-gen; do not edit.\n"
        "#include \"platform/image/Font8x16.h\"\n\n"
        "namespace molveran {\n\n"
        "namespace {\n\n"
        "constexpr std::array<Glyph8x16, 256> glyphs = {{\n";
    char text[8];
    for (int code = 0; code < 256; ++code) {
        out += "    {{";
        for (int row = 0; row < 16; ++row) {
            std::snprintf(text, sizeof text, "0x%02X", glyphs[code][row]);
            out += text;
            out += row < 15 ? ", " : "";
        }
        std::snprintf(text, sizeof text, "%d", code);
        out += "}}, // ";
        out += text;
        out += "\n";
    }
    out += "}};\n\n"
           "} // namespace\n\n"
           "const Glyph8x16& glyph(std::uint8_t code) { return glyphs[code]; }\n\n"
           "} // namespace molveran\n";
    return out;
}

} // namespace molveran
