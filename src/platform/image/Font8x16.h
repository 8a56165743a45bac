#pragma once

#include <array>
#include <cstdint>

namespace molveran {

// One character of the 8 x 16 font: 16 rows from the top, the leftmost pixel in the highest bit.
using Glyph8x16 = std::array<std::uint8_t, 16>;

// The glyph of a code page 437 code, as every host that draws pixels shows it. The glyphs are
// GNU Unifont's, taken at build time.
const Glyph8x16& glyph(std::uint8_t code);

} // namespace molveran
