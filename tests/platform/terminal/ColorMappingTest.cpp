/*
 * Pins down two choices for text output: how many colours a terminal gets, judged from two
 * environment strings, and which terminal colour number stands for each of the sixteen display
 * colours.
 */
#include "platform/terminal/ColorMapping.h"

#include <gtest/gtest.h>

namespace molveran {
namespace {

TEST(ColorMapping, ModeFromTheEnvironment) {
    struct Case {
        const char* term;
        const char* colorterm;
        ColorMode mode;
    };
    const Case cases[] = {
        {"xterm-256color", "truecolor", ColorMode::TrueColor},
        {"xterm", "24bit", ColorMode::TrueColor},
        {"xterm-direct", "", ColorMode::TrueColor},
        {"xterm-256color", "", ColorMode::Palette256},
        {"tmux-256color", "", ColorMode::Palette256},
        {"screen-256color", "rxvt", ColorMode::Palette256},
        {"xterm", "", ColorMode::Ansi16},
        {"linux", "", ColorMode::Ansi16},
        {"", "", ColorMode::Ansi16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(colorModeFor(c.term, c.colorterm), c.mode) << c.term << " / " << c.colorterm;
    }
}

// The table swaps bits 0 and 2 and leaves bits 1 and 3 alone: 6 (0110) becomes 3 (0011).
TEST(ColorMapping, DisplayAndAnsiNumberRedAndBlueTheOtherWayRound) {
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(ansiColor(i), ansi[i]) << i;
    }
}

TEST(ColorMapping, NearestOfThe256Colours) {
    const Palette p = defaultPalette();
    // Cube steps 0, 95, 135, 175, 215, 255 and greys 8 + 10 n.
    const int expected[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                              240, 63, 83, 87, 203, 207, 227, 231};
    // A cube entry is 16 + 36 r + 6 g + b: 130 means steps 3, 1, 0, or 175, 95, 0. The greys start
    // at 232, so 248 is level 168.
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(nearestPaletteColor(p[i]), expected[i]) << "colour " << i;
    }
}

} // namespace
} // namespace molveran
