#pragma once

// The pictures a program sent by the kitty graphics protocol, each put together from its
// chunks and decoded from base64: the bytes of the image file (a PNG) it carries.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace molveran::test {

inline std::vector<std::uint8_t> fromBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        int v = c >= 'A' && c <= 'Z'   ? c - 'A'
                : c >= 'a' && c <= 'z' ? c - 'a' + 26
                : c >= '0' && c <= '9' ? c - '0' + 52
                : c == '+'             ? 62
                : c == '/'             ? 63
                                       : -1;
        if (v < 0) {
            continue;
        }
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// Every picture transmitted and shown (a=T) in the output, in order: the payloads of its
// commands up to the last chunk (m=0).
inline std::vector<std::vector<std::uint8_t>> kittyPictures(std::string_view output) {
    std::vector<std::vector<std::uint8_t>> pictures;
    std::string payload;
    bool inPicture = false;
    for (std::size_t at = 0; (at = output.find("\x1b_G", at)) != std::string_view::npos;) {
        const std::size_t end = output.find("\x1b\\", at);
        if (end == std::string_view::npos) {
            break;
        }
        const std::string_view body = output.substr(at + 3, end - at - 3);
        const std::size_t semicolon = body.find(';');
        const std::string_view keys = body.substr(0, semicolon);
        if (keys.find("a=T") != std::string_view::npos) {
            inPicture = true;
            payload.clear();
        }
        if (inPicture && semicolon != std::string_view::npos) {
            payload += body.substr(semicolon + 1);
        }
        if (inPicture && keys.find("m=0") != std::string_view::npos) {
            pictures.push_back(fromBase64(payload));
            inPicture = false;
        }
        at = end + 2;
    }
    return pictures;
}

} // namespace molveran::test
