#include "netlist/TypedAnswer.h"

#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "screen/ReplyRules.h"

#include <cstdint>

namespace molveran {

std::optional<std::string> typedAnswer(std::string_view text) {
    std::string bytes;
    while (!text.empty()) {
        std::optional<char32_t> code = takeUtf8(text);
        if (!code) {
            return std::nullopt; // not UTF-8: overlong forms and surrogates are not characters
        }
        // Glyphs such as the musical note share their codes with control keys (13 is Enter):
        // those codes are not typed either.
        std::optional<std::uint8_t> cp437 = unicodeToCp437(*code);
        if (!cp437 || *cp437 < 32) {
            return std::nullopt;
        }
        bytes += static_cast<char>(*cp437);
    }
    return bytes;
}

TypedReply typedReply(std::string_view answer) {
    std::optional<std::string> typed = typedAnswer(answer);
    if (!typed) {
        return {std::nullopt, "holds a character that cannot be typed on the form"};
    }
    // The line input keeps what fits and asks again for a line it does not take.
    std::optional<std::string> reply = replyOf(std::string_view(*typed).substr(0, maxLineLength));
    return {std::move(reply), "Redo from start"};
}

} // namespace molveran
