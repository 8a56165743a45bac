#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// The code page 437 bytes that typing the UTF-8 text would give, or nullopt when the text is
// not UTF-8 or holds a character with no key on the form. Control characters are never typed:
// a line end or a backspace inside an answer would edit the line or answer the next question,
// so the answer would no longer be the one the user wrote.
std::optional<std::string> typedAnswer(std::string_view text);

// The reply that the form's line input gives for the answer typed as it stands (what fits in
// the line, by the reply rules), or why it gives none.
struct TypedReply {
    std::optional<std::string> reply;
    std::string_view whyNot;
};
TypedReply typedReply(std::string_view answer);

} // namespace molveran
