/*
 * Turns the text of a key script into the list of steps that a scripted run types. parseKeyScript
 * goes through the bytes once from left to right: a brace leads to a lookup in a fixed table of
 * names, other text is decoded from UTF-8 and translated to code page 437 one character at a time.
 * The first thing it cannot read throws KeyScriptError with the byte position, so a caller gets
 * the whole script or nothing. No state is kept between calls.
 */
#include "KeyScript.h"

#include "platform/Cp437.h"
#include "platform/Utf8.h"

#include <array>
#include <optional>
#include <utility>

namespace molveran {

namespace {

struct NamedKey {
    std::string_view name;
    ScriptStep step;
};

// The number of entries is part of the type, so it has to grow with a new key. keyScriptHelp lists
// the names separately and needs the same change.
const std::array<NamedKey, 27> namedKeys = {{
    {"Enter", Key::character(keycode::Enter)},
    {"Esc", Key::character(keycode::Escape)},
    {"Tab", Key::character(keycode::Tab)},
    {"Backspace", Key::character(keycode::Backspace)},
    {"Up", Key::extended(scan::Up)},
    {"Down", Key::extended(scan::Down)},
    {"Left", Key::extended(scan::Left)},
    {"Right", Key::extended(scan::Right)},
    {"Home", Key::extended(scan::Home)},
    {"End", Key::extended(scan::End)},
    {"Ins", Key::extended(scan::Ins)},
    {"Del", Key::extended(scan::Del)},
    {"PgUp", Key::extended(scan::PgUp)},
    {"PgDn", Key::extended(scan::PgDn)},
    {"F1", Key::extended(scan::F1)},
    {"F2", Key::extended(scan::F2)},
    {"F3", Key::extended(scan::F3)},
    {"F4", Key::extended(scan::F4)},
    {"F5", Key::extended(scan::F5)},
    {"F6", Key::extended(scan::F6)},
    {"F7", Key::extended(scan::F7)},
    {"F8", Key::extended(scan::F8)},
    {"F9", Key::extended(scan::F9)},
    {"F10", Key::extended(scan::F10)},
    {"F11", Key::extended(scan::F11)},
    {"F12", Key::extended(scan::F12)},
    {"Break", Key::breakKey()},
}};

// Folds only A to Z, independent of the locale; other bytes must be equal.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Wait is handled apart from the table because it yields a ScriptWait, not a key. An unknown name
// gives nullopt, and the caller, who knows the position, makes the error.
std::optional<ScriptStep> named(std::string_view name) {
    if (sameName(name, "Wait")) {
        return ScriptWait{};
    }
    for (const NamedKey& k : namedKeys) {
        if (sameName(name, k.name)) {
            return k.step;
        }
    }
    return std::nullopt;
}

// Offsets count from 0 inside the parser and from 1 in messages: offset 0 is "at byte 1". They
// count bytes, not characters.
std::string at(std::size_t offset) {
    return "at byte " + std::to_string(offset + 1);
}

} // namespace

std::vector<ScriptStep> parseKeyScript(std::string_view script) {
    std::vector<ScriptStep> steps;
    std::size_t i = 0;
    while (i < script.size()) {
        if (script[i] == '{') {
            // Tested before the search for a closing brace, so "{{Enter}" types the text {Enter}.
            // A closing brace needs no doubling, since outside a name it is an ordinary character.
            if (i + 1 < script.size() && script[i + 1] == '{') {
                steps.emplace_back(Key::character('{'));
                i += 2;
                continue;
            }
            std::size_t close = script.find('}', i);
            if (close == std::string_view::npos) {
                throw KeyScriptError("a key name is not closed " + at(i));
            }
            // For "{Esc}" at i = 0, close is 4 and the name is the 3 bytes from 1. "{}" gives an
            // empty name, which is refused as unknown.
            std::string_view name = script.substr(i + 1, close - i - 1);
            auto step = named(name);
            if (!step) {
                throw KeyScriptError("unknown key {" + std::string(name) + "} " + at(i));
            }
            steps.push_back(*step);
            i = close + 1;
            continue;
        }
        std::size_t start = i;
        std::string_view rest = script.substr(i);
        auto cp = takeUtf8(rest);
        if (!cp) {
            throw KeyScriptError("the script is not UTF-8 " + at(start));
        }
        // takeUtf8 removes the bytes it read from rest, so what is left tells the new position: in
        // a script of 5 bytes starting with a two-byte character, rest shrinks to 3 and i becomes
        // 2.
        i = script.size() - rest.size();
        // Checked before the code page lookup, so that a line break or tab in the script gets the
        // advice to use a name.
        if (*cp < 0x20 || *cp == 0x7F) {
            throw KeyScriptError("a control character " + at(start) +
                                 "; write keys such as {Enter} or {Tab} by name");
        }
        auto code = unicodeToCp437(*cp);
        if (!code) {
            throw KeyScriptError("the character " + at(start) + " has no code page 437 code");
        }
        steps.emplace_back(Key::character(*code));
    }
    return steps;
}

std::string keyScriptHelp() {
    return "A key script is typed as it stands, character by character (any character of code\n"
           "page 437, written in UTF-8). Named keys go in braces, in any case:\n"
           "  {Enter} {Esc} {Tab} {Backspace}\n"
           "  {Up} {Down} {Left} {Right} {Home} {End} {Ins} {Del} {PgUp} {PgDn}\n"
           "  {F1} ... {F12}\n"
           "  {Break}   Ctrl+C or Ctrl+Break\n"
           "  {Wait}    the keys after it are typed only once the program waits for a key;\n"
           "            before it they are typed ahead, as by a quick typist\n"
           "  {{        a brace\n";
}

} // namespace molveran
