#pragma once

// What the fuzz targets share: a check that stops the run with a message (so that a finding
// says what broke, in any build), and the mapping of input bytes onto keys.

#include "platform/Key.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace molveran::fuzz {

// Aborts with the message when the condition does not hold; libFuzzer and the corpus replay
// both report an abort as a finding and keep the input that caused it.
inline void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

// One key per input byte. The top sixteen byte values are the extended keys that line input
// knows (and a few it ignores) and Break; every other byte types that code page 437 character,
// so Enter (13), Backspace (8), Esc (27), commas and quotes all come up often.
inline Key keyOf(std::uint8_t byte) {
    static constexpr std::array<std::uint8_t, 15> extended = {
        scan::Left, scan::Right, scan::Home, scan::End,  scan::Del,
        scan::Ins,  scan::Up,    scan::Down, scan::PgUp, scan::PgDn,
        scan::F1,   scan::F10,   scan::F12,  scan::Left, scan::Right,
    };
    if (byte == 0xFF) {
        return Key::breakKey();
    }
    if (byte >= 0xF0) {
        return Key::extended(extended[byte - 0xF0]);
    }
    return Key::character(byte);
}

inline std::vector<Key> keysOf(const std::uint8_t* data, std::size_t size) {
    std::vector<Key> keys;
    keys.reserve(size);
    for (std::size_t i = 0; i < size; ++i) {
        keys.push_back(keyOf(data[i]));
    }
    return keys;
}

} // namespace molveran::fuzz
