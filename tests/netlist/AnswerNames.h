#pragma once

// Names for parameterised cases made of the four answers: printed as a case's value, they give
// every case a readable, stable test name that `ctest -R` and `--rerun-failed` can use.

#include <cstdio>
#include <string>
#include <string_view>

namespace molveran::test {

// The answers as a test name allows them (letters, digits and "_"): joined by "_", ENTER alone
// as "enter", "-" as "minus", "." as "point", a blank as "blank" and any other character as
// "x" and its code in hexadecimal; no answers at all as "none".
template <class Answers> std::string answersName(const Answers& answers) {
    std::string name;
    for (std::string_view answer : answers) {
        name += name.empty() ? "" : "_";
        if (answer.empty()) {
            name += "enter";
        }
        for (char c : answer) {
            const auto code = static_cast<unsigned char>(c);
            if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                name += c;
            } else if (c == '-' || c == '.' || c == ' ') {
                name += c == '-' ? "minus" : c == '.' ? "point" : "blank";
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "x%02X", code);
                name += hex;
            }
        }
    }
    return name.empty() ? "none" : name;
}

} // namespace molveran::test
