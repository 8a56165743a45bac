#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// What a line typed at a prompt gives the program, as pure functions of its text: the line
// input and the entry form's rules both read replies through them, with a screen or without.

// The longest line that can be typed; each character beyond it sounds the bell.
constexpr std::size_t maxLineLength = 255;

// The reply rules of line input: the reply that a typed line gives (leading blanks and,
// outside quotes, trailing blanks removed), or nullopt when the line must be typed again
// ("Redo from start": an unquoted comma, or text after the closing quote).
std::optional<std::string> replyOf(std::string_view line);

// The text with a-z turned into A-Z; every other character as it is.
std::string upperCase(std::string_view text);

} // namespace molveran
