#pragma once

#include "platform/Key.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace molveran {

// The point in a key script after which the keys arrive only once the program has waited for a
// key (the user typing after seeing the screen, rather than ahead of it).
struct ScriptWait {
    bool operator==(const ScriptWait&) const = default;
};

using ScriptStep = std::variant<Key, ScriptWait>;

// A key script that cannot be read; the message names the place.
struct KeyScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a key script: UTF-8 text whose characters are typed as they stand (each must have a
// code page 437 code), with named keys in braces, case-insensitive: {Enter}, {Esc}, {Tab},
// {Backspace}, {Up}, {Down}, {Left}, {Right}, {Home}, {End}, {Ins}, {Del}, {PgUp}, {PgDn}, {F1}
// to {F12}, {Break} (Ctrl+C or Ctrl+Break) and {Wait}. "{{" types a brace.
std::vector<ScriptStep> parseKeyScript(std::string_view script);

// The help text of the syntax, for --help.
std::string keyScriptHelp();

} // namespace molveran
