/*
 * Cuts a typed line into a reply and the rest after it, and accepts the line only when that rest
 * is blank.
 */
#include "screen/ReplyRules.h"

#include <algorithm>

namespace molveran {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

std::optional<std::string> replyOf(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t\n");
    // A blank line is a valid, empty reply; nullopt is kept for lines to be typed again.
    if (i == std::string_view::npos) {
        return std::string();
    }
    std::string_view reply;
    std::string_view rest;
    if (line[i] == '"') {
        std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) {
            // Without a closing quote the reply runs to the end of the line, trailing blanks
            // included, and rest stays empty.
            reply = line.substr(i + 1);
        } else {
            reply = line.substr(i + 1, close - i - 1);
            rest = line.substr(close + 1);
        }
    } else {
        std::size_t comma = line.find(',', i);
        reply =
            line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        if (comma != std::string_view::npos) {
            // The rest keeps its comma, so even "12," fails the blank test below and is refused.
            rest = line.substr(comma);
        }
        while (!reply.empty() && reply.back() == ' ') {
            reply.remove_suffix(1);
        }
    }
    if (!std::all_of(rest.begin(), rest.end(), isBlank)) {
        return std::nullopt;
    }
    return std::string(reply);
}

std::string upperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

} // namespace molveran
