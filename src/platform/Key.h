#pragma once

#include <cstdint>
#include <optional>

namespace molveran {

// Scan codes of the extended keys, as the keyboard reports them.
namespace scan {
inline constexpr std::uint8_t F1 = 59;
inline constexpr std::uint8_t F2 = 60;
inline constexpr std::uint8_t F3 = 61;
inline constexpr std::uint8_t F4 = 62;
inline constexpr std::uint8_t F5 = 63;
inline constexpr std::uint8_t F6 = 64;
inline constexpr std::uint8_t F7 = 65;
inline constexpr std::uint8_t F8 = 66;
inline constexpr std::uint8_t F9 = 67;
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PgUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PgDn = 81;
inline constexpr std::uint8_t Ins = 82;
inline constexpr std::uint8_t Del = 83;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
} // namespace scan

// Character codes of the keys that type a control character.
namespace keycode {
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t Escape = 27;
} // namespace keycode

// The scan code a PC keyboard reports for a key pressed with Alt, which then has no character
// code, named by the character the key types alone on a US keyboard (how a terminal tells it:
// ESC, then the character): the letters' own position codes (of either case), codes of their
// own for the digit row, the punctuation's position codes, Backspace and Tab. Nothing for
// anything else, which a terminal sends after ESC only when it is typed with Alt and Shift.
constexpr std::optional<std::uint8_t> altScanCodeOf(std::uint8_t character) {
    constexpr std::uint8_t letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                          49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    if (character >= 'a' && character <= 'z') {
        return letters[character - 'a'];
    }
    if (character >= 'A' && character <= 'Z') {
        return letters[character - 'A'];
    }
    if (character >= '1' && character <= '9') {
        return static_cast<std::uint8_t>(120 + (character - '1'));
    }
    switch (character) {
    case '0':
        return 129;
    case '-':
        return 130;
    case '=':
        return 131;
    case '[':
        return 26;
    case ']':
        return 27;
    case ';':
        return 39;
    case '\'':
        return 40;
    case '`':
        return 41;
    case '\\':
        return 43;
    case ',':
        return 51;
    case '.':
        return 52;
    case '/':
        return 53;
    case keycode::Backspace:
    case 0x7F: // the Backspace key as most terminals send it
        return 14;
    case keycode::Tab:
        return 165;
    default:
        return std::nullopt;
    }
}

// One key press as the program sees it: a code page 437 character, an extended key with its
// scan code, or Break (Ctrl+Break, and Ctrl+C, which hosts deliver as Break).
struct Key {
    enum class Kind : std::uint8_t { Character, Extended, Break };

    Kind kind = Kind::Character;
    std::uint8_t code = 0;

    static constexpr Key character(std::uint8_t c) { return {Kind::Character, c}; }
    static constexpr Key extended(std::uint8_t scanCode) { return {Kind::Extended, scanCode}; }
    static constexpr Key breakKey() { return {Kind::Break, 0}; }

    bool operator==(const Key&) const = default;
};

} // namespace molveran
