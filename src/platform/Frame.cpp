/*
 * Supplies the starting palette of every Frame, and copies frames without touching the half that
 * the current mode does not show.
 */
#include "platform/Frame.h"

namespace molveran {

Palette defaultPalette() {
    // Levels on the hardware's 0-63 scale; 63 maps to 255.
    static constexpr std::uint8_t levels[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    };
    Palette p;
    for (int i = 0; i < 16; ++i) {
        // Multiplying before dividing keeps the integer result exact for these levels: 21 * 255 /
        // 63 is 85, and 42 gives 170.
        auto to8 = [](int v) { return static_cast<std::uint8_t>(v * 255 / 63); };
        p[i] = {to8(levels[i][0]), to8(levels[i][1]), to8(levels[i][2])};
    }
    return p;
}

void copyShownPart(Frame& to, const Frame& from) {
    to.mode = from.mode;
    to.cursor = from.cursor;
    to.palette = from.palette;
    if (from.mode == DisplayMode::Text) {
        to.text = from.text;
    } else {
        to.pixels = from.pixels;
        to.glyphs = from.glyphs;
        to.drawing = from.drawing;
    }
}

} // namespace molveran
