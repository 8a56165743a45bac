#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace molveran {

// How the canvas is shown in a terminal.
enum class PictureMode : std::uint8_t {
    Cells,  // a picture of symbols on 80 x 30 cells: every terminal
    Sixel,  // one sixel image
    Kitty,  // one image by the kitty graphics protocol
    Iterm2, // one iTerm2 inline image
};

// "cells", "sixel", "kitty" or "iterm2".
std::string_view pictureModeName(PictureMode mode);
// The mode of that name; nothing for any other text.
std::optional<PictureMode> pictureModeNamed(std::string_view name);

} // namespace molveran
