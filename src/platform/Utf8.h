#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// UTF-8 bytes of one code point.
std::string utf8(char32_t codePoint);

// Strict UTF-8 decoding, one byte at a time: only the well-formed sequences of RFC 3629 are
// characters (no overlong forms, no surrogates, nothing above U+10FFFF). Each byte is checked
// against the range its place allows, so a malformed sequence is known at its first wrong
// byte: the bytes before it are dropped, and the wrong byte may start a character of its own.
class Utf8Decoder {
public:
    enum class Step : std::uint8_t {
        Incomplete,  // the byte begins or continues a character that needs more bytes
        Complete,    // the byte ends a character: codePoint() holds it
        Invalid,     // the byte begins no character (a stray continuation byte, or one that
                     // UTF-8 never uses): dropped
        Interrupted, // the byte cannot continue the character begun: that character is dropped,
                     // and the byte was not taken: feed it again
    };

    Step feed(std::uint8_t byte);
    // The character the last Complete step ended.
    char32_t codePoint() const { return codePoint_; }
    // Whether a character is begun and not yet complete.
    bool pending() const { return remaining_ > 0; }
    // Drops a character begun.
    void reset() { remaining_ = 0; }

private:
    char32_t codePoint_ = 0;
    int remaining_ = 0;
    // The range the next continuation byte must lie in.
    std::uint8_t low_ = 0x80;
    std::uint8_t high_ = 0xBF;
};

// The character at the front of `text`, which it takes off. When the bytes there are no
// character (or end too early), nullopt, and the bytes up to the first wrong one are taken off
// (always at least one).
std::optional<char32_t> takeUtf8(std::string_view& text);

// The text as it may be shown in a message or a file that a terminal or another program
// reads: control characters (C0, DEL and C1, whose bytes a terminal obeys, so that an argument
// could set a window's title or clear the screen) and bytes that are no UTF-8 are written as
// \xNN, a backslash as \\; every other character stays as it is.
std::string shownSafely(std::string_view text);

} // namespace molveran
