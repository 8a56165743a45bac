#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>

namespace molveran {

using Glyph8x16 = std::array<std::uint8_t, 16>;
using Cp437Glyphs = std::array<Glyph8x16, 256>;

// A hex font file that cannot give the code page's glyphs; the message says why.
struct UnifontHexError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a font in GNU Unifont's hex format (one glyph a line: four to six hexadecimal digits of
// the code point, a colon, then 32 digits for an 8 x 16 glyph or 64 for a 16 x 16 one) and
// returns the glyphs of the 256 code page 437 codes, row by row from the top, the leftmost
// pixel in the highest bit. Throws UnifontHexError for a malformed line, a missing glyph or a
// glyph that is not 8 pixels wide.
Cp437Glyphs readCp437Glyphs(std::istream& hexFont);

// The C++ source that defines glyph() of platform/image/Font8x16.h with these glyphs.
std::string glyphSource(const Cp437Glyphs& glyphs);

} // namespace molveran
