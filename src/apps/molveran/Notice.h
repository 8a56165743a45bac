#pragma once

// What molveran's terminal host says where the terminal is too small for the screen: the size,
// the size needed and what to do, in the program's own words. --help shows the same words for
// one terminal, with the figures the host itself works out.

#include "platform/HostNotice.h"

#include <string>
#include <vector>

namespace molveran {

// The notice's sentences for what the host knows (given to the host as its NoticeWriter).
std::vector<NoticeSentence> molveranNotice(const TooSmallFacts& facts);

// The canvases the program shows, an NPN and a PNP design with their parts lists at the repeat
// prompt, drawn in memory when the host asks (given to the host as its CanvasExamples): what
// the notice over the text screen says of the schematic comes from them.
std::vector<Frame> schematicExamples();

// What --help says of sizes: what the screens need, and the notice as an xterm of 70 x 24 shows
// it at the title screen (each line indented by two blanks), then the Linux console's advice;
// the figures worked out as the terminal host works them out.
std::string sizesHelp();

} // namespace molveran
