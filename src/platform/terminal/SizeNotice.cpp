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

// The notice's sentences, in order, each with how much it is needed: the higher, the longer
// it stays where the terminal has too few rows for all of them.
struct Sentence {
    std::string text;
    int need;
};

std::vector<Sentence> sentencesOf(const SizeNotice& n) {
    std::vector<Sentence> sentences;
    sentences.push_back({"The terminal is too small: " + sizeText(n.terminal) + ".", 2});
    if (n.schematic) {
        sentences.push_back({"The schematic needs " + sizeText(n.needed) + ".", 3});
    } else {
        sentences.push_back({"This screen needs " + sizeText(n.needed) + ".", 3});
        if (n.characterSchematic) {
            sentences.push_back(
                {"The schematic needs " + sizeText(*n.characterSchematic) + ".", 1});
        }
    }
    if (n.sharpSchematic) {
        sentences.push_back({"The schematic is sharp at " + sizeText(*n.sharpSchematic) + ".", 0});
    }
    sentences.push_back({"Ctrl+C leaves.", 4});
    return sentences;
}

// How the sentences are laid out in lines: a line (or more) each; as many whole ones to a line
// as fit; or run on word by word.
enum class Layout { LineEach, Packed, RunOn };

// The sentences of at least this need, laid out in lines of `width`.
std::vector<std::string> linesOf(const std::vector<Sentence>& sentences, int need, int width,
                                 Layout layout) {
    std::vector<std::string> out;
    std::string text;
    for (const Sentence& s : sentences) {
        if (s.need < need) {
            continue;
        }
        if (layout == Layout::RunOn) {
            text += (text.empty() ? "" : " ") + s.text;
            continue;
        }
        std::vector<std::string> own;
        wrap(s.text, width, own);
        if (layout == Layout::Packed && own.size() == 1 && !out.empty() &&
            out.back().size() + 1 + own[0].size() <= static_cast<std::size_t>(width)) {
            out.back() += ' ' + own[0];
        } else {
            out.insert(out.end(), own.begin(), own.end());
        }
    }
    if (layout == Layout::RunOn) {
        wrap(text, width, out);
    }
    for (std::string& line : out) {
        std::replace(line.begin(), line.end(), unbroken, ' ');
    }
    return out;
}

} // namespace

std::vector<std::string> SizeNotice::lines(int width) const {
    return linesOf(sentencesOf(*this), 0, width, Layout::LineEach);
}

std::vector<std::string> SizeNotice::lines(int width, int rows) const {
    const std::vector<Sentence> sentences = sentencesOf(*this);
    std::vector<std::string> out = linesOf(sentences, 0, width, Layout::LineEach);
    for (int need = 0; static_cast<int>(out.size()) > rows && need <= 4; ++need) {
        for (Layout layout : {Layout::Packed, Layout::RunOn}) {
            out = linesOf(sentences, need, width, layout);
            if (static_cast<int>(out.size()) <= rows) {
                break;
            }
        }
    }
    if (static_cast<int>(out.size()) > rows) {
        out.resize(static_cast<std::size_t>(std::max(rows, 0)));
    }
    return out;
}

std::string SizeNotice::placed() const {
    std::string out;
    const std::vector<std::string> text = lines(terminal.columns, terminal.rows);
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
