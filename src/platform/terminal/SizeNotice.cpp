#include "platform/terminal/SizeNotice.h"

#include "platform/terminal/VtSequences.h"

#include <algorithm>
#include <sstream>

namespace molveran {

namespace {

// Kept together on one line: it stands for a blank until the lines are made.
constexpr char unbroken = '\x1f';

std::string sizeText(CellArea a) {
    return std::to_string(a.columns) + unbroken + 'x' + unbroken + std::to_string(a.rows);
}

// The sentence in lines of at most `width` characters, broken between words; a word longer
// than a line is cut.
void wrap(const std::string& sentence, int width, std::vector<std::string>& out) {
    const auto room = static_cast<std::size_t>(std::max(width, 1));
    std::istringstream words(sentence);
    std::string word;
    std::string line;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > room) {
            out.push_back(line);
            line.clear();
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += word;
        while (line.size() > room) {
            out.push_back(line.substr(0, room));
            line.erase(0, room);
        }
    }
    if (!line.empty()) {
        out.push_back(line);
    }
}

} // namespace

std::vector<std::string> SizeNotice::lines(int width) const {
    std::vector<std::string> sentences;
    sentences.push_back("The terminal is too small: " + sizeText(terminal) + ".");
    if (schematic) {
        sentences.push_back("The schematic needs " + sizeText(needed) + ".");
    } else {
        sentences.push_back("This screen needs " + sizeText(needed) + ".");
        if (characterSchematic) {
            sentences.push_back("The schematic needs " + sizeText(*characterSchematic) + ".");
        }
    }
    if (sharpSchematic) {
        sentences.push_back("The schematic is sharp at " + sizeText(*sharpSchematic) + ".");
    }
    sentences.push_back("Ctrl+C leaves.");
    std::vector<std::string> out;
    for (const std::string& s : sentences) {
        wrap(s, width, out);
    }
    for (std::string& line : out) {
        std::replace(line.begin(), line.end(), unbroken, ' ');
    }
    return out;
}

std::string SizeNotice::placed() const {
    std::string out;
    const std::vector<std::string> text = lines(terminal.columns);
    const int count = static_cast<int>(text.size());
    int first = std::max(0, (terminal.rows - count) / 2);
    for (int i = 0; i < count && first + i < terminal.rows; ++i) {
        const std::string& line = text[static_cast<std::size_t>(i)];
        int length = static_cast<int>(line.size());
        int column = std::max(0, (terminal.columns - length) / 2);
        int room = terminal.columns - column;
        if (room <= 0) {
            break;
        }
        out += vt::shortCursorPosition(first + i, column);
        out += line.substr(0, static_cast<std::size_t>(std::min(room, length)));
    }
    return out;
}

} // namespace molveran
