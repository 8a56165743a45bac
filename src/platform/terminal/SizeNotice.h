#pragma once

#include "platform/HostNotice.h"

#include <string>
#include <vector>

namespace molveran {

// What a terminal too small for the screen shows instead: the sentences that the notice's
// writer made of what the host knows (TooSmallFacts: the terminal's size, the size needed, the
// size to advise, how to leave), laid out in the terminal, so that a user knows how large to
// make the window, or how to get out without seeing the program's screen. Typed keys wait
// meanwhile (the terminal host holds them back).
//
// Pure: the text and where it stands; the renderer clears the terminal for it.
struct SizeNotice {
    CellArea terminal;
    std::vector<NoticeSentence> sentences;

    // The lines of the notice, none longer than `width` (words are carried to the next line),
    // a sentence to a line.
    std::vector<std::string> lines(int width) const;
    // The same in at most `rows` lines: the sentences run on where a line each is too many,
    // and where even that is too many the least needed go first, so that the most needed
    // stays to the last, cut only where not even it fits.
    std::vector<std::string> lines(int width, int rows) const;
    // The bytes that write those lines on the terminal it names, once cleared: each line
    // centred, the block of them in the middle.
    std::string placed() const;

    bool operator==(const SizeNotice&) const = default;
};

} // namespace molveran
