#pragma once

#include "platform/Utf8.h" // the glyphs go out as UTF-8

#include <cstdint>
#include <optional>

namespace molveran {

// The glyph each code page 437 code shows, as a Unicode code point. Codes 1 to 31 and 127 are
// their display glyphs (smileys, arrows, the house), code 0 shows as a blank.
char32_t cp437ToUnicode(std::uint8_t code);

// The code page 437 code whose glyph is this code point; nullopt when there is none. Printable
// ASCII maps to itself; control characters have no code here.
std::optional<std::uint8_t> unicodeToCp437(char32_t codePoint);

} // namespace molveran
