#pragma once

// A key as readable text for test messages: "character 13", "extended 75", "Break", "none".

#include "platform/Key.h"

#include <optional>
#include <string>

namespace molveran::test {

inline std::string describe(const std::optional<Key>& key) {
    if (!key) {
        return "none";
    }
    switch (key->kind) {
    case Key::Kind::Character:
        return "character " + std::to_string(key->code);
    case Key::Kind::Extended:
        return "extended " + std::to_string(key->code);
    case Key::Kind::Break:
        return "Break";
    }
    return "?";
}

} // namespace molveran::test
