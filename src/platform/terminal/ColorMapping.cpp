/*
 * Builds the SGR parameters that give a terminal the display's colours, at the colour depth its
 * environment announces. penChange compares two pens and asks foregroundParameters and
 * backgroundParameters for the colours that differ. These send the exact level, search the
 * 256-colour palette by level, or renumber the display index, depending on the mode. Nothing is
 * kept between calls.
 */
#include "platform/terminal/ColorMapping.h"

#include "platform/terminal/VtSequences.h"

#include <array>
#include <climits>

namespace molveran {

namespace {

// The levels of the 256-colour cube's six steps (xterm's, which the others copy).
constexpr std::array<int, 6> cubeLevels = {0, 95, 135, 175, 215, 255};

// Squared distance is enough, as only the order of distances matters; its maximum, 3 * 255 * 255,
// fits an int.
int distance(Rgb a, int r, int g, int b) {
    int dr = a.r - r;
    int dg = a.g - g;
    int db = a.b - b;
    return dr * dr + dg * dg + db * db;
}

std::string rgbParameters(int base, Rgb rgb) {
    return std::to_string(base) + ";2;" + std::to_string(rgb.r) + ";" + std::to_string(rgb.g) +
           ";" + std::to_string(rgb.b);
}

} // namespace

ColorMode colorModeFor(std::string_view term, std::string_view colorterm) {
    // COLORTERM is tested first, so "truecolor" wins even when TERM is "xterm-256color".
    if (colorterm == "truecolor" || colorterm == "24bit") {
        return ColorMode::TrueColor;
    }
    if (term.ends_with("-direct")) {
        return ColorMode::TrueColor;
    }
    if (term.find("256color") != std::string_view::npos) {
        return ColorMode::Palette256;
    }
    return ColorMode::Ansi16;
}

int ansiColor(int displayIndex) {
    int v = displayIndex & 15;
    // Bits 0 and 2 trade places while 1 and 3 stay: 1 becomes 4, 6 becomes 3 and 9 becomes 12.
    return ((v & 1) << 2) | (v & 2) | ((v & 4) >> 2) | (v & 8);
}

int nearestPaletteColor(Rgb rgb) {
    int best = 16;
    int bestDistance = INT_MAX;
    for (int r = 0; r < 6; ++r) {
        for (int g = 0; g < 6; ++g) {
            for (int b = 0; b < 6; ++b) {
                // For (0, 0, 170) the nearest blue step is 175, at distance 25, which gives 16 + 3
                // = 19.
                int d = distance(rgb, cubeLevels[r], cubeLevels[g], cubeLevels[b]);
                if (d < bestDistance) {
                    bestDistance = d;
                    best = 16 + 36 * r + 6 * g + b;
                }
            }
        }
    }
    for (int i = 0; i < 24; ++i) {
        int level = 8 + 10 * i;
        int d = distance(rgb, level, level, level);
        // The strict comparison leaves a tie with the cube's colour.
        if (d < bestDistance) {
            bestDistance = d;
            best = 232 + i;
        }
    }
    return best;
}

std::string foregroundParameters(ColorMode mode, int index, Rgb rgb) {
    switch (mode) {
    case ColorMode::TrueColor:
        return rgbParameters(38, rgb);
    case ColorMode::Palette256:
        return "38;5;" + std::to_string(nearestPaletteColor(rgb));
    case ColorMode::Ansi16:
        break;
    }
    int ansi = ansiColor(index);
    // Bright colours have their own range from 90: display index 9 is ANSI 12 and gives 94.
    return std::to_string(ansi < 8 ? 30 + ansi : 90 + (ansi - 8));
}

std::string backgroundParameters(ColorMode mode, int index, Rgb rgb) {
    switch (mode) {
    case ColorMode::TrueColor:
        return rgbParameters(48, rgb);
    case ColorMode::Palette256:
        return "48;5;" + std::to_string(nearestPaletteColor(rgb));
    case ColorMode::Ansi16:
        break;
    }
    // Masking drops the bright bit, so index 9 gives 44, the same as index 1.
    return std::to_string(40 + ansiColor(index & 7));
}

std::string penChange(ColorMode mode, const std::optional<TerminalPen>& from,
                      const TerminalPen& to) {
    std::string params;
    auto add = [&params](const std::string& p) {
        // An empty parameter would count as 0, which resets the pen, so the separator goes only
        // between parameters.
        if (!params.empty()) {
            params += ';';
        }
        params += p;
    };
    if (!from || from->blink != to.blink) {
        add(to.blink ? "5" : "25");
    }
    // The level is compared too, since a palette change can alter the colour behind an unchanged
    // index.
    if (!from || from->fg != to.fg || from->fgRgb != to.fgRgb) {
        add(foregroundParameters(mode, to.fg, to.fgRgb));
    }
    if (!from || from->bg != to.bg || from->bgRgb != to.bgRgb) {
        add(backgroundParameters(mode, to.bg, to.bgRgb));
    }
    return vt::graphicRendition(params);
}

} // namespace molveran
