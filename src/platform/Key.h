#pragma once

#include <cstdint>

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
