#pragma once

#include <string_view>

namespace molveran {

// The program's title bar, 80 characters: the header of the entry form and the top row of the
// parts list. The design cycle hands it to both.
constexpr std::string_view titleBar =
    "                    VEKT - TRANSISTOR ASTABLE MULTIVIBRATOR                     ";

} // namespace molveran
