/*
 * Converts between code points and UTF-8. Decoding rests on Utf8Decoder, which holds the state of
 * one character between bytes; takeUtf8() runs a new decoder over the front of a text and removes
 * what it used up. shownSafely() repeats that until the text is empty and measures what was
 * removed to find the bytes to copy or escape.
 */
#include "platform/Utf8.h"

namespace molveran {

std::string utf8(char32_t cp) {
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        // U+00E9 becomes C3 A9: its top bits, 3, go into the lead byte and its low six, 29 hex,
        // into the continuation byte.
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

Utf8Decoder::Step Utf8Decoder::feed(std::uint8_t b) {
    if (remaining_ > 0) {
        if (b < low_ || b > high_) {
            // Clearing the count makes the decoder read the next byte as a lead, so the refused
            // byte can be fed again.
            remaining_ = 0;
            return Step::Interrupted;
        }
        codePoint_ = (codePoint_ << 6) | (b & 0x3F);
        // A narrowed range holds for the second byte alone; later ones may be anything from 80 to
        // BF.
        low_ = 0x80;
        high_ = 0xBF;
        return --remaining_ > 0 ? Step::Incomplete : Step::Complete;
    }
    if (b < 0x80) {
        codePoint_ = b;
        return Step::Complete;
    }
    // The lead byte decides the length, and for some leads a narrower range for the second
    // byte: that is what keeps out overlong forms (E0, F0), surrogates (ED) and code points
    // above U+10FFFF (F4).
    low_ = 0x80;
    high_ = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        remaining_ = 1;
        codePoint_ = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        remaining_ = 2;
        codePoint_ = b & 0x0F;
        if (b == 0xE0) {
            low_ = 0xA0;
        } else if (b == 0xED) {
            high_ = 0x9F;
        }
    } else if (b >= 0xF0 && b <= 0xF4) {
        remaining_ = 3;
        codePoint_ = b & 0x07;
        if (b == 0xF0) {
            low_ = 0x90;
        } else if (b == 0xF4) {
            high_ = 0x8F;
        }
    } else {
        return Step::Invalid; // 80-BF alone, C0, C1 and F5-FF
    }
    return Step::Incomplete;
}

std::optional<char32_t> takeUtf8(std::string_view& text) {
    Utf8Decoder decoder;
    std::size_t taken = 0;
    while (taken < text.size()) {
        switch (decoder.feed(static_cast<std::uint8_t>(text[taken]))) {
        case Utf8Decoder::Step::Incomplete:
            ++taken;
            break;
        case Utf8Decoder::Step::Complete:
            // Here taken counts the bytes before the last one, hence the 1 added.
            text.remove_prefix(taken + 1);
            return decoder.codePoint();
        case Utf8Decoder::Step::Invalid:
            text.remove_prefix(1);
            return std::nullopt;
        case Utf8Decoder::Step::Interrupted:
            // The refused byte stays in the text: E2 41 loses E2 and leaves the letter A.
            // Interrupted can only follow a lead byte, so taken is at least 1 and a caller's loop
            // moves on.
            text.remove_prefix(taken);
            return std::nullopt;
        }
    }
    text.remove_prefix(taken); // the text ended inside a character
    return std::nullopt;
}

std::string shownSafely(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    auto escaped = [](std::uint8_t b) { return std::string{'\\', 'x', hex[b >> 4], hex[b & 0xF]}; };
    std::string out;
    while (!text.empty()) {
        std::string_view before = text;
        std::optional<char32_t> c = takeUtf8(text);
        std::string_view bytes = before.substr(0, before.size() - text.size());
        // A C1 control is valid UTF-8 but is escaped byte by byte like malformed input: U+009B
        // comes out as \xC2\x9B.
        if (!c || *c < 0x20 || (*c >= 0x7F && *c < 0xA0)) {
            for (char b : bytes) {
                out += escaped(static_cast<std::uint8_t>(b));
            }
        } else if (*c == '\\') {
            // Doubled so that a backslash typed in the text cannot be mistaken for the start of an
            // escape.
            out += "\\\\";
        } else {
            out += bytes;
        }
    }
    return out;
}

} // namespace molveran
