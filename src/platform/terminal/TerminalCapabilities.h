#pragma once

#include "platform/HostNotice.h"
#include "platform/image/ImageScaling.h"
#include "platform/terminal/PictureMode.h"
#include "platform/terminal/TerminalReply.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

// The size of one character cell in pixels.
struct CellSize {
    int width = 0;
    int height = 0;

    bool operator==(const CellSize&) const = default;
};

// Whether a cell size can be that of a real terminal's font (about 4 to 64 pixels wide and 6
// to 128 high); anything else is a broken report and is not believed.
bool plausibleCellSize(CellSize cell);

// The largest picture sent to any terminal, whatever it says it could show: about 37 MB of
// pixels before encoding, and a few MB encoded.
constexpr PixelSize pictureBound{4096, 3072};

// What the environment says about the terminal: its variables, and what chafa's terminal
// database makes of them (askTerminalDatabase).
struct TerminalEnvironment {
    std::string term;
    bool multiplexer = false;  // inside tmux or screen: pixels and pixel sizes cannot be trusted
    bool linuxConsole = false; // TERM=linux: cells only, and no strings it does not know
    bool kitty = false;        // the database knows it for the kitty graphics protocol
    bool iterm2 = false;       // ... for iTerm2 inline images
    bool sixel = false;        // ... for sixels
    bool mlterm = false;       // TERM or MLTERM name mlterm, which does not answer XTVERSION

    // From an environment block such as environ (NAME=value strings, null at the end).
    static TerminalEnvironment from(char** envp);
    // The same without asking the database: kitty, iterm2 and sixel are left false.
    static TerminalEnvironment withoutDatabase(char** envp);
};

// What the terminal can show, from its answers to one batch of queries at start and from the
// environment.
//
// The batch asks for the device attributes (DA1: attribute 4 is sixel), the kitty graphics
// protocol (a query that only terminals with the protocol answer, with OK), the cell size in
// pixels (CSI 16 t), the largest sixel image (XTSMGRAPHICS) and the terminal's name and version
// (XTVERSION). DA1 goes last: every terminal answers it, and in order, so its answer ends the
// wait for the others.
class TerminalCapabilities {
public:
    explicit TerminalCapabilities(TerminalEnvironment environment);
    // The terminal an environment block describes: the variables are read now, and chafa's
    // database is asked what they say of pixels only when that is first needed (the picture
    // mode), so that the program's start does not wait for chafa to load.
    static TerminalCapabilities fromEnvironment(char** envp);

    // What the environment says, the database's answer included (asked now if it was not).
    const TerminalEnvironment& environment() const;
    // TERM names the Linux console (the database is not asked).
    bool linuxConsole() const { return environment_.linuxConsole; }

    // Whether to ask at all: not inside a multiplexer (which answers for itself, not for the
    // terminal around it) nor on the Linux console (which would show the kitty query as text).
    bool asks() const { return !environment_.multiplexer && !environment_.linuxConsole; }
    // The queries, DA1 last.
    static std::string queryBytes();
    // The cell size alone, asked again when the terminal's size changes, DA1 last.
    static std::string cellSizeQueryBytes();

    // Takes an answer (at any time: late answers count too). True when it changed what the
    // capabilities say.
    bool take(const TerminalReply& reply);
    // The cell size reported last may be out of date (the terminal changed its size, perhaps
    // its font): until it reports again, the window size decides where it may be believed, and
    // the old report only where it may not.
    void forgetCellSize();
    // Whether the DA1 answer has come: every answer to the batch is in.
    bool answered() const { return answered_; }

    // The cell size the terminal reported (CSI 16 t), if it did and it is plausible.
    std::optional<CellSize> reportedCellSize() const { return cellSize_; }
    // The cell size to work with: as the terminal reported it, else from the window size
    // (TIOCGWINSZ: its pixels divided by its cells) where that may be believed and is
    // plausible, else as the terminal reported it before its size last changed; 8 x 16 where
    // none is known but the user chose pixels; else nullopt.
    std::optional<CellSize> cellSize(std::optional<CellSize> fromWindowSize) const;
    // The largest sixel image the terminal shows: as it reports it, else 1000 x 1000 (xterm's
    // own limit, which it does not report: a larger image is not shown at all).
    PixelSize sixelLimit() const { return sixelLimit_.value_or(PixelSize{1000, 1000}); }
    // The largest picture to send in this mode: the sixel limit for sixels, and never more
    // than pictureBound.
    PixelSize pictureLimit(PictureMode mode) const;
    // Whether the terminal is known to honour sixel display mode (DECSDM, CSI ? 80 h) down to
    // its last row: a sixel image is then drawn from the top left corner of the screen and
    // never scrolls it, so the picture may reach the last row. foot says who it is (XTVERSION);
    // mlterm does not answer that query and is known by its variables. xterm is not one: in
    // its last row it shows the image's first rows instead of its last.
    bool sixelDisplayMode() const;
    // Whether the terminal edits a kitty image's frames in place (the animation part of the
    // protocol): kitty itself, as it says when asked (XTVERSION). Others that show kitty images
    // may not, and would keep showing the image unchanged.
    bool editsKittyFrames() const { return version_.starts_with("kitty("); }
    // What the terminal answered to XTVERSION, such as "XTerm(379)"; empty without an answer.
    const std::string& version() const { return version_; }
    // What the terminal is, as far as advice to enlarge it goes: the Linux console, a pane of
    // a multiplexer, xterm (as it says when asked), or a terminal window of another kind.
    TerminalKind kind() const;
    // Whether the terminal's own pixel size (TIOCGWINSZ) may be believed.
    bool trustsWindowPixels() const { return !environment_.multiplexer; }

    // How to show the canvas, given the cell size known (from the answer or the window size).
    // The terminal's answers outrank the environment, which may have been inherited from
    // another terminal; the environment decides only where the terminal has not answered.
    // Pixels need a known cell size; without one the canvas is shown in cells. iTerm2 cannot
    // be asked for its inline images, so its variables decide, but only where the terminal did
    // not answer or answered as one that shows images (an iTerm2 answers with sixel): variables
    // inherited into a terminal that answered without images do not send it pictures it would
    // not show.
    // A mode chosen by the user (choosePictureMode) outranks them all.
    PictureMode pictureMode(std::optional<CellSize> cellSize) const;
    // The mode the user chose (the --picture option), for a terminal that is recognised wrongly;
    // nothing to decide from the answers and the environment.
    void choosePictureMode(std::optional<PictureMode> mode) { chosen_ = mode; }
    std::optional<PictureMode> chosenPictureMode() const { return chosen_; }

private:
    // Asks the database about the variables kept for it, once.
    void askDatabase() const;

    // Complete once the database has been asked (at once where it was given whole).
    mutable TerminalEnvironment environment_;
    // The environment block's strings, kept until the database is asked about them.
    mutable std::optional<std::vector<std::string>> databaseVariables_;
    bool answered_ = false;
    bool sixel_ = false;
    bool kitty_ = false;
    std::optional<CellSize> cellSize_;
    // A report given before the terminal last changed its size.
    std::optional<CellSize> earlierCellSize_;
    std::optional<PixelSize> sixelLimit_;
    std::string version_;
    std::optional<PictureMode> chosen_;
};

} // namespace molveran
