#pragma once

#include "platform/Frame.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace molveran {

// A size in terminal cells.
struct CellArea {
    int columns = 0;
    int rows = 0;

    bool operator==(const CellArea&) const = default;
};

// The larger of two sizes in each direction.
CellArea largerOf(CellArea a, CellArea b);

// What a terminal is, as far as the advice to enlarge it goes.
enum class TerminalKind : std::uint8_t {
    Window,      // a terminal window of some kind
    Xterm,       // xterm itself (it said so when asked)
    Multiplexer, // a pane of tmux or screen
    Console,     // the Linux console, whose size is the screen's
};

// What a host knows where it cannot show the program's screen (a terminal too small for it),
// for the notice it shows instead.
struct TooSmallFacts {
    CellArea terminal;
    // The fewest cells the screen on display can be shown in.
    CellArea needed;
    // Which display is on: the text screen or the canvas.
    DisplayMode shown = DisplayMode::Text;
    // The size that shows every screen in this terminal, the canvas included as this terminal
    // shows it: the size to advise.
    CellArea enough;
    // The size that shows the canvas at its own pixel size, where the terminal shows pixels and
    // says how large its cells are.
    std::optional<CellArea> sharp;
    TerminalKind kind = TerminalKind::Window;

    bool operator==(const TooSmallFacts&) const = default;
};

// One sentence of the notice, and how much it is needed: where the terminal has too few rows
// for all of them, the least needed go first.
struct NoticeSentence {
    std::string text;
    int need = 0;

    bool operator==(const NoticeSentence&) const = default;
};

// Turns the facts into the notice's sentences, in order. The app gives it (Host::setNotice), so
// that the notice speaks the program's words; a host has plainNotice until then.
using NoticeWriter = std::function<std::vector<NoticeSentence>(const TooSmallFacts&)>;

// The canvases the program may show, made when asked: a host that must say what a canvas will
// need before it has shown one (the notice over the text screen) works it out from these.
using CanvasExamples = std::function<std::vector<Frame>()>;

// A notice in words any program could use: the sizes, the advice to enlarge, that keys wait
// and how to leave.
std::vector<NoticeSentence> plainNotice(const TooSmallFacts& facts);

// "80 x 24", the way the notice writes a size.
std::string sizeText(CellArea size);

} // namespace molveran
