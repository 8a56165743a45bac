#pragma once

#include <optional>
#include <string>

namespace molveran {

// A cell of the terminal, 0-based.
struct TerminalPlace {
    int row = 0;
    int column = 0;
    bool operator==(const TerminalPlace&) const = default;
};

// The shortest bytes that take the cursor from `from` to `to`: the absolute position (CUP) when
// where it stands is not known, else the shortest of that and the relative moves (up or down,
// then to a column, a carriage return and on, right, left or a few backspaces). `rewrite`, where
// given: the bytes that write the cells between the two places of one row again, which take
// the cursor right as well.
std::string cursorMove(std::optional<TerminalPlace> from, TerminalPlace to,
                       const std::optional<std::string>& rewrite = std::nullopt);

} // namespace molveran
