#pragma once

#include "platform/Frame.h"
#include "platform/terminal/ScreenRenderer.h"
#include "platform/terminal/TerminalCapabilities.h"
#include "platform/terminal/TerminalCell.h"
#include "platform/terminal/TerminalOutput.h"
#include "platform/terminal/picture/CellPicture.h"
#include "platform/terminal/picture/PixelPicture.h"

#include <optional>

namespace molveran {

// What the presenter knows of the terminal's geometry.
struct TerminalGeometry {
    TerminalSize size{TextRows, TextColumns};
    // The size of a cell in pixels as the window size says it (TIOCGWINSZ), where the terminal
    // fills in its pixels.
    std::optional<CellSize> windowCell;

    bool operator==(const TerminalGeometry&) const = default;
};

// Decides how the frames reach the terminal: the text screen in cells at once (or, where the
// terminal is too small for its cells but shows pixels, as the picture a window draws of it, at
// least half its 640 x 400 pixels, until the cells fit again); the canvas as
// one picture of pixels where the terminal shows pixels, its cell size is known and it holds a
// picture whose text reads (smallestPicture), otherwise as a picture in cells (or the notice
// of the size needed, where neither fits), and either only when the program is about to wait, so
// that a picture drawn in many steps goes out once. Where the terminal allows it, it is asked to
// grow until it holds what is shown; a picture is taken away again when the text screen returns,
// when the terminal's state is lost, and at the end, and the session is told how to take it away in
// an emergency.
//
// Pure: it writes through a TerminalOutput and is told of sizes and answers; it touches no
// terminal itself.
class CanvasPresenter {
public:
    // `capabilities` outlives the presenter; tell it of answers that change them
    // (capabilitiesChanged).
    CanvasPresenter(TerminalOutput& out, const TerminalCapabilities& capabilities,
                    ScreenRenderer renderer, TerminalGeometry geometry);
    // Takes a picture away: none is left behind, however the program ends.
    ~CanvasPresenter();
    CanvasPresenter(const CanvasPresenter&) = delete;
    CanvasPresenter& operator=(const CanvasPresenter&) = delete;

    // The symbols the canvas's cell picture may use (by default those of common monospace
    // fonts). The ASCII set is that of a terminal that takes only ASCII: the text screen, the
    // status line and the notice then go out in ASCII too.
    void setSymbolSet(SymbolSet symbols);

    // The frame to show: the text screen goes out at once, the canvas when the program next
    // waits (aboutToWait). The same as take() followed by sendText().
    void present(const Frame& frame);
    // The frame to show from now on, sent later: the text screen by sendText() (or
    // aboutToWait), the canvas by aboutToWait. A canvas taken while text is waiting to be sent
    // replaces that text unseen.
    void take(const Frame& frame);
    // Whether a text screen was taken and not sent yet.
    bool textPending() const { return pendingText_.has_value(); }
    // Sends the text screen taken last, if it is not sent yet.
    void sendText();
    // Whether a canvas waits to be shown (aboutToWait would encode and send it).
    bool canvasWaiting() const { return hasCanvas_ && canvasChanged_; }
    // The program is about to wait for a key: a text screen not yet sent, or a canvas that
    // changed (or whose terminal did), goes out now.
    void aboutToWait();
    // Makes the waiting canvas ready to go out (decides how it is shown, encodes its picture)
    // without sending anything: for a moment when the screen must still show what it shows,
    // so that aboutToWait then has only to send it.
    void prepareCanvas();

    // A late answer came: it may change how the canvas is best shown, and whether a text
    // screen too small for its cells shows as a picture.
    void capabilitiesChanged();
    // The terminal changed its size: what is shown is drawn afresh.
    void resized(TerminalGeometry geometry);
    const TerminalGeometry& geometry() const { return geometry_; }
    // What the terminal shows is not known any more (after a suspend, or when something else
    // wrote to it); nothing is drawn until the next resized() or present().
    void forgetScreen();

    const ScreenRenderer& renderer() const { return renderer_; }
    // The terminal size the canvas's cell picture needs: as few rows as the one last shown
    // could be shown in; before one is shown, as few as every example's could (all of the
    // canvas's rows without examples).
    CellArea cellPictureSize();
    // The notice's words (the renderer's plain ones until told).
    void setNoticeWriter(NoticeWriter writer) { renderer_.setNoticeWriter(std::move(writer)); }
    // The canvases the program may show, for the size the notice names before a canvas is
    // shown; made the first time they are needed.
    void setCanvasExamples(CanvasExamples examples);
    // Whether the terminal shows the too-small notice instead of the program's screen.
    bool showsNotice() const { return noticeUp_; }
    // One line (UTF-8) for the terminal's row just below the canvas, where it has one, while the
    // canvas is shown; empty for none.
    void setStatusLine(std::string line);
    const std::optional<PixelPicture>& picture() const { return picture_; }

private:
    std::optional<CellSize> cellSize() const;
    PictureMode pictureMode(std::optional<CellSize> cell) const;
    void showCanvas();
    // The canvas as a picture in cells, fitted to the terminal (made ready by prepareCanvas).
    CellGrid canvasPictureCells();
    void showText();
    // Shows the text screen as a picture where the terminal shows pixels and holds a picture
    // of it whose text reads; false where it cannot.
    bool showTextPicture();
    // The picture of this mode, made anew where another was shown.
    PixelPicture& pictureFor(PictureMode mode);
    // Writes a picture's bytes (none where it stands as it is); the notice is down.
    void writePicture(const std::string& bytes);
    void showTooSmall(CellSize cell);
    void takePictureAway();
    // Shows the renderer's cells, or its notice (asking the terminal to grow for the cells, if
    // `requestSize`).
    void showCells(bool requestSize = true);
    // Tells the renderer what its notice says beyond the screen on display.
    void tellNoticeContext();
    // Writes the status line below the canvas, where there is a row for it.
    void drawStatusLine();

    TerminalOutput& out_;
    const TerminalCapabilities& capabilities_;
    ScreenRenderer renderer_;
    CellPicture cellPicture_;
    TerminalGeometry geometry_;
    // The canvas to show, while the display shows the canvas (hasCanvas_). The frame is kept
    // when the text screen returns, so that the next canvas is copied into memory it has.
    Frame canvas_;
    bool hasCanvas_ = false;
    bool canvasChanged_ = false;
    // The text screen taken and not yet sent. It is made into cells when it goes out: the
    // program's screen is taken after every operation, and most are replaced unsent.
    std::optional<TextScreenCopy> pendingText_;
    // The text screen sent last, while the display shows the text screen.
    std::optional<TextScreenCopy> text_;
    std::optional<PixelPicture> picture_;
    bool noticeUp_ = false;
    // The fewest rows the canvas's cell picture was last shown in (all of the canvas's before).
    int cellPictureRows_ = CanvasRows;
    CanvasExamples examples_;
    // The fewest rows that every example's cell picture can be shown in, once worked out.
    std::optional<int> exampleRows_;
    std::string statusLine_;
};

} // namespace molveran
