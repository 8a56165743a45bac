#pragma once

#include "platform/Frame.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// How many colours the terminal can show, as it announces itself in the environment.
enum class ColorMode : std::uint8_t {
    TrueColor,  // 24-bit colour: the exact levels of the display
    Palette256, // the nearest colours of the 256-colour palette
    Ansi16,     // the 16 ANSI colours
};

// COLORTERM of "truecolor" or "24bit" (or a "-direct" TERM) gives 24-bit colour, a TERM that
// names 256 colours the 256-colour palette, anything else the 16 ANSI colours.
ColorMode colorModeFor(std::string_view term, std::string_view colorterm);

// The ANSI number of a display colour index 0-15. The display counts blue as bit 0 and red as
// bit 2, ANSI the other way round; bit 3 (bright) stays.
int ansiColor(int displayIndex);

// The index of the 256-colour palette nearest to the colour, taken from the 6 x 6 x 6 cube and
// the grey ramp (16-255) only: the first 16 are whatever the terminal's theme makes them.
int nearestPaletteColor(Rgb rgb);

// SGR parameters ("38;2;0;0;170", "38;5;19", "94", ...) for a foreground or background of the
// display colour `index` whose level is `rgb`. A 16-colour background takes only 0-7.
std::string foregroundParameters(ColorMode mode, int index, Rgb rgb);
std::string backgroundParameters(ColorMode mode, int index, Rgb rgb);

// The terminal's colours and blink (its SGR state): display colour indices and their levels.
struct TerminalPen {
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool blink = false;
    Rgb fgRgb{};
    Rgb bgRgb{};
    bool operator==(const TerminalPen&) const = default;
};

// The SGR sequence that changes the terminal's pen from `from` (unknown: nullopt, everything is
// set) to `to`, setting only what differs.
std::string penChange(ColorMode mode, const std::optional<TerminalPen>& from,
                      const TerminalPen& to);

} // namespace molveran
