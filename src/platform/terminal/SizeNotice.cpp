#include "platform/terminal/SizeNotice.h"

#include "platform/terminal/VtSequences.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>

namespace molveran {

namespace {

// Kept together on one line: it stands for a blank within a size ("80 x 24") until the lines
// are made.
constexpr char unbroken = '\x1f';

// The sentence with the blanks of its sizes kept together.
std::string keptTogether(std::string text) {
    auto digit = [&](std::size_t i) {
        return std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    };
    for (std::size_t i = 0; i + 4 < text.size(); ++i) {
        if (digit(i) && text.compare(i + 1, 3, " x ") == 0 && digit(i + 4)) {
            text[i + 1] = unbroken;
            text[i + 3] = unbroken;
        }
    }
    return text;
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

// How the sentences are laid out in lines: a line (or more) each; as many whole ones to a line
// as fit; or run on word by word.
enum class Layout { LineEach, Packed, RunOn };

// The sentences of at least this need, laid out in lines of `width`.
std::vector<std::string> linesOf(const std::vector<NoticeSentence>& sentences, int need, int width,
                                 Layout layout) {
    std::vector<std::string> out;
    std::string text;
    for (const NoticeSentence& s : sentences) {
        if (s.need < need) {
            continue;
        }
        if (layout == Layout::RunOn) {
            text += (text.empty() ? "" : " ") + keptTogether(s.text);
            continue;
        }
        std::vector<std::string> own;
        wrap(keptTogether(s.text), width, own);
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
    return linesOf(sentences, std::numeric_limits<int>::min(), width, Layout::LineEach);
}

std::vector<std::string> SizeNotice::lines(int width, int rows) const {
    // The needs the sentences have, least first: each in turn is the least that stays.
    std::vector<int> needs;
    for (const NoticeSentence& s : sentences) {
        needs.push_back(s.need);
    }
    std::sort(needs.begin(), needs.end());
    needs.erase(std::unique(needs.begin(), needs.end()), needs.end());
    std::vector<std::string> out =
        linesOf(sentences, std::numeric_limits<int>::min(), width, Layout::LineEach);
    for (std::size_t i = 0; static_cast<int>(out.size()) > rows && i < needs.size(); ++i) {
        for (Layout layout : {Layout::Packed, Layout::RunOn}) {
            out = linesOf(sentences, needs[i], width, layout);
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
