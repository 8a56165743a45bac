#pragma once

// Golden text screens: a file that a person can read in a diff, holding the characters of every
// row (code page 437 shown as UTF-8) between bars, then a colour map of one letter per cell
// whose legend is given in the file as "letter = foreground on background".

#include "platform/Cp437.h"
#include "platform/Frame.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace molveran::test {

using Legend = std::map<std::pair<int, int>, char>;

inline std::string goldenScreen(const Frame& f, const Legend& legend) {
    std::ostringstream out;
    out << "characters:\n";
    for (int r = 1; r <= TextRows; ++r) {
        out << '|';
        for (int c = 1; c <= TextColumns; ++c) {
            out << utf8(cp437ToUnicode(f.cell(r, c).ch));
        }
        out << "|\n";
    }
    out << "colours:\n";
    for (const auto& [colours, letter] : legend) {
        out << letter << " = " << colours.first << " on " << colours.second << '\n';
    }
    for (int r = 1; r <= TextRows; ++r) {
        out << '|';
        for (int c = 1; c <= TextColumns; ++c) {
            auto it = legend.find({f.cell(r, c).fg, f.cell(r, c).bg});
            out << (it == legend.end() ? '?' : it->second);
        }
        out << "|\n";
    }
    return out.str();
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace molveran::test
