/*
 * Supplies the size helpers and default sentences of the too-small notice, listed in reading
 * order, each with its own need: the line on waiting keys (1) gives way before the one on leaving
 * (5).
 */
#include "platform/HostNotice.h"

#include <algorithm>

namespace molveran {

CellArea largerOf(CellArea a, CellArea b) {
    return {std::max(a.columns, b.columns), std::max(a.rows, b.rows)};
}

std::string sizeText(CellArea size) {
    return std::to_string(size.columns) + " x " + std::to_string(size.rows);
}

std::vector<NoticeSentence> plainNotice(const TooSmallFacts& facts) {
    std::vector<NoticeSentence> sentences;
    sentences.push_back({"The terminal is too small: " + sizeText(facts.terminal) + ".", 2});
    sentences.push_back({"This screen needs " + sizeText(facts.needed) + ".", 3});
    // A console has no window to enlarge, so it gets four sentences.
    if (facts.kind != TerminalKind::Console) {
        sentences.push_back({"Enlarge it to " + sizeText(facts.enough) + " or more.", 4});
    }
    sentences.push_back({"Keys typed now wait until the screen can be seen.", 1});
    sentences.push_back({"Ctrl+C leaves.", 5});
    return sentences;
}

} // namespace molveran
