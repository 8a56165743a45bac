#include "platform/terminal/picture/CanvasPresenter.h"

#include "platform/AsciiText.h"
#include "platform/Utf8.h"
#include "platform/image/FrameRenderer.h"
#include "platform/terminal/ColorMapping.h"
#include "platform/terminal/VtSequences.h"
#include "platform/terminal/picture/PicturePlacement.h"

#include <algorithm>
#include <utility>

namespace molveran {

namespace {

constexpr int lightGrey = 7;

// The line in `width` cells: cut with "..." where it is longer, blanks after it where it is
// shorter. Every character of the program's lines takes one cell.
std::u32string fittedLine(std::string_view line, std::size_t width) {
    std::u32string text;
    while (!line.empty()) {
        if (std::optional<char32_t> c = takeUtf8(line);
            c && *c >= U' ' && (*c < 0x7f || *c > 0x9f)) {
            text += *c;
        }
    }
    if (text.size() > width) {
        text.resize(width >= 3 ? width - 3 : 0);
        text.resize(width, U'.');
    }
    text.resize(width, U' ');
    return text;
}

} // namespace

CanvasPresenter::CanvasPresenter(TerminalOutput& out, const TerminalCapabilities& capabilities,
                                 ScreenRenderer renderer, TerminalGeometry geometry)
    : out_(out), capabilities_(capabilities), renderer_(std::move(renderer)), geometry_(geometry) {
    renderer_.setTerminalSize(geometry_.size.rows, geometry_.size.columns);
    // Sixteen colours have no bright backgrounds: a bright colour shows only as a foreground.
    cellPicture_.setBrightBackgrounds(renderer_.colorMode() != ColorMode::Ansi16);
}

CanvasPresenter::~CanvasPresenter() {
    if (picture_) {
        out_.write(picture_->remove());
    }
}

void CanvasPresenter::present(const Frame& frame) {
    take(frame);
    sendText();
}

void CanvasPresenter::take(const Frame& frame) {
    if (frame.mode == DisplayMode::Graphics) {
        pendingText_.reset();
        text_.reset();
        // Into the frame kept from the canvas before: its memory is used again.
        canvas_ = frame;
        hasCanvas_ = true;
        canvasChanged_ = true;
        return;
    }
    pendingText_ = textScreenOf(frame);
}

void CanvasPresenter::sendText() {
    if (!pendingText_) {
        return;
    }
    hasCanvas_ = false;
    text_ = std::move(pendingText_);
    pendingText_.reset();
    showText();
}

// The text screen in cells where the terminal holds them; else, where the terminal shows pixels
// and holds half the text screen's pixel size, as the picture the window draws; else the notice.
void CanvasPresenter::showText() {
    renderer_.setPictureTooSmall(std::nullopt);
    renderer_.setCells(textCells(*text_));
    if (!renderer_.fits()) {
        if (showTextPicture()) {
            return;
        }
        // The notice names the smaller of the sizes that show the cells or the picture.
        const std::optional<CellSize> cell = cellSize();
        const PictureMode mode = pictureMode(cell);
        if (mode != PictureMode::Cells && cell) {
            const CellCount half =
                cellsFor({textScreenPicture.width / 2, textScreenPicture.height / 2}, *cell,
                         pictureFor(mode).keepsLastRowFree());
            const CellArea cells = renderer_.fewestCells();
            if (half.columns <= cells.columns && half.rows <= cells.rows) {
                renderer_.setPictureTooSmall(CellArea{half.columns, half.rows});
            }
        }
    }
    takePictureAway();
    showCells();
}

bool CanvasPresenter::showTextPicture() {
    const std::optional<CellSize> cell = cellSize();
    const PictureMode mode = pictureMode(cell);
    if (mode == PictureMode::Cells || !cell) {
        return false;
    }
    const TerminalSize size = geometry_.size;
    const std::optional<PixelSize> limit = capabilities_.pictureLimit(mode);
    PixelPicture& picture = pictureFor(mode);
    picture.setKittyFrameEdits(capabilities_.editsKittyFrames());
    if (!readable(picture.place(size.rows, size.columns, *cell, limit, textScreenPicture),
                  textScreenPicture)) {
        return false;
    }
    // Where the terminal allows it, it grows until the text screen shows in cells.
    out_.requestSize({std::max(size.rows, renderer_.fewestCells().rows),
                      std::max(size.columns, ScreenRenderer::columnsNeeded)});
    writePicture(picture.show(renderTextScreen(text_->text, text_->palette, text_->cursor),
                              size.rows, size.columns, *cell, limit));
    return true;
}

PixelPicture& CanvasPresenter::pictureFor(PictureMode mode) {
    const bool displayMode = capabilities_.sixelDisplayMode();
    if (picture_ && (picture_->mode() != mode || picture_->sixelDisplayMode() != displayMode)) {
        // Another kind of picture (a late answer told more): the old one goes, the new one is
        // made for what is known now.
        takePictureAway();
        picture_.reset();
    }
    if (!picture_) {
        picture_.emplace(mode, displayMode, renderer_.colorMode());
    }
    return *picture_;
}

void CanvasPresenter::writePicture(const std::string& bytes) {
    noticeUp_ = false;
    renderer_.setPictureTooSmall(std::nullopt);
    if (!bytes.empty()) {
        out_.setCleanup(PixelPicture::removal(picture_->mode()));
        out_.write(bytes);
        // The screen was cleared for the picture: the text screen is drawn whole next time.
        renderer_.invalidate();
    }
}

void CanvasPresenter::aboutToWait() {
    sendText();
    showCanvas();
}

void CanvasPresenter::prepareCanvas() {
    if (!hasCanvas_ || !canvasChanged_) {
        return;
    }
    // The same decisions as showCanvas, with nothing written and no state that shows changed.
    std::optional<CellSize> cell = cellSize();
    PictureMode mode = pictureMode(cell);
    if (mode == PictureMode::Cells) {
        // The picture keeps what it made for this canvas.
        cellPicture_.update(canvas_);
        return;
    }
    const bool displayMode = capabilities_.sixelDisplayMode();
    if (picture_ && (picture_->mode() != mode || picture_->sixelDisplayMode() != displayMode)) {
        return; // another kind of picture stands: showCanvas replaces it first
    }
    if (!picture_) {
        picture_.emplace(mode, displayMode, renderer_.colorMode());
    }
    picture_->prepare(canvas_, geometry_.size.rows, geometry_.size.columns, *cell,
                      capabilities_.pictureLimit(mode));
}

CellGrid CanvasPresenter::canvasPictureCells() {
    return cellPicture_.grid(canvas_, geometry_.size.rows);
}

void CanvasPresenter::capabilitiesChanged() {
    if (hasCanvas_) {
        canvasChanged_ = true;
        showCanvas();
    } else if (text_ && !renderer_.fits()) {
        // A terminal too small for the text screen's cells may show it in pixels after all.
        showText();
    }
}

void CanvasPresenter::resized(TerminalGeometry geometry) {
    geometry_ = geometry;
    renderer_.setTerminalSize(geometry_.size.rows, geometry_.size.columns);
    // Terminals differ in what they keep of an image when their size changes: it is taken
    // away (a kitty image would stay over cells that now fit) and drawn afresh where it still
    // stands.
    takePictureAway();
    if (pendingText_) {
        sendText();
    } else if (hasCanvas_) {
        canvasChanged_ = true;
        showCanvas();
    } else if (text_) {
        showText();
    } else {
        showCells();
    }
}

void CanvasPresenter::forgetScreen() {
    renderer_.invalidate();
    if (picture_) {
        picture_->forget();
    }
}

// The cell size in pixels: as the terminal reported it, else from the window size, each only
// where it is plausible.
std::optional<CellSize> CanvasPresenter::cellSize() const {
    return capabilities_.cellSize(geometry_.windowCell);
}

// How the canvas is shown: as the terminal's capabilities say, but in cells where the largest
// picture the terminal shows is smaller than the smallest picture shown.
PictureMode CanvasPresenter::pictureMode(std::optional<CellSize> cell) const {
    PictureMode mode = capabilities_.pictureMode(cell);
    if (mode != PictureMode::Cells) {
        PixelSize limit = capabilities_.pictureLimit(mode);
        if (limit.width < smallestPicture.width || limit.height < smallestPicture.height) {
            return PictureMode::Cells;
        }
    }
    return mode;
}

void CanvasPresenter::showCanvas() {
    if (!hasCanvas_ || !canvasChanged_) {
        return;
    }
    canvasChanged_ = false;
    std::optional<CellSize> cell = cellSize();
    PictureMode mode = pictureMode(cell);
    if (mode == PictureMode::Cells) {
        takePictureAway();
        renderer_.setPictureTooSmall(std::nullopt);
        // The canvas as a picture of symbols, one per text cell, printed characters as text.
        renderer_.setCells(canvasPictureCells());
        showCells();
        drawStatusLine();
        return;
    }
    pictureFor(mode);
    const TerminalSize size = geometry_.size;
    // Where the terminal allows it, it grows until it holds the canvas at its own size;
    // otherwise the picture is scaled down into the room there is.
    CellCount full = cellsForFullSize(*cell, picture_->keepsLastRowFree());
    if (size.rows < full.rows || size.columns < full.columns) {
        out_.requestSize({std::max(size.rows, full.rows), std::max(size.columns, full.columns)});
    }
    std::optional<PixelSize> limit = capabilities_.pictureLimit(mode);
    if (!readable(picture_->place(size.rows, size.columns, *cell, limit))) {
        showTooSmall(*cell);
        return;
    }
    writePicture(picture_->show(canvas_, size.rows, size.columns, *cell, limit));
    drawStatusLine();
}

void CanvasPresenter::setSymbolSet(SymbolSet symbols) {
    cellPicture_.setSymbolSet(symbols);
    renderer_.setAsciiOnly(symbols == SymbolSet::Ascii);
}

void CanvasPresenter::setStatusLine(std::string line) {
    if (line == statusLine_) {
        return;
    }
    statusLine_ = std::move(line);
    if (hasCanvas_ && !canvasChanged_) {
        drawStatusLine(); // the canvas stands: the line changes at once
    }
}

// The line stands in the canvas's colours (light grey on its black) across the picture's
// width, cut to fit, on the row below the picture; never in its last cell of the terminal's
// last row, where a terminal could scroll.
void CanvasPresenter::drawStatusLine() {
    if (!hasCanvas_ || noticeUp_) {
        return;
    }
    std::optional<int> row;
    int column = 0;
    int width = 0;
    if (picture_ && picture_->shown() && picture_->placement()) {
        const PicturePlacement& placed = *picture_->placement();
        if (placed.row + placed.rows < geometry_.size.rows) {
            row = placed.row + placed.rows;
        }
        column = placed.column;
        width = placed.columns;
    } else {
        row = renderer_.rowBelow();
        column = renderer_.firstColumn();
        width = ScreenRenderer::columnsNeeded;
    }
    if (!row || width <= 0) {
        return;
    }
    if (*row == geometry_.size.rows - 1 && column + width >= geometry_.size.columns) {
        width = geometry_.size.columns - column - 1;
    }
    const std::u32string text = fittedLine(
        cellPicture_.symbolSet() == SymbolSet::Ascii ? asciiText(statusLine_) : statusLine_,
        static_cast<std::size_t>(width));
    const Palette palette = defaultPalette();
    std::string bytes = vt::cursorPosition(*row, column);
    bytes += vt::graphicRendition(
        foregroundParameters(renderer_.colorMode(), lightGrey, palette[lightGrey]) + ";" +
        backgroundParameters(renderer_.colorMode(), 0, palette[0]));
    for (char32_t c : text) {
        bytes += utf8(c);
    }
    bytes += vt::resetAttributes;
    out_.write(bytes);
    renderer_.forgetCursor();
}

// A terminal too small for a picture whose text reads (or for any picture): the cell picture
// where the terminal holds that (a tiny font), else the notice, which names the smaller of the
// sizes that show the one or the other.
void CanvasPresenter::showTooSmall(CellSize cell) {
    takePictureAway();
    renderer_.setCells(canvasPictureCells());
    renderer_.setPictureTooSmall(std::nullopt);
    if (renderer_.fits()) {
        showCells();
        return;
    }
    const CellCount pixels = cellsFor(smallestPicture, cell, picture_->keepsLastRowFree());
    const CellArea cells = renderer_.fewestCells();
    CellArea needs{pixels.columns, pixels.rows};
    if (cells.columns <= needs.columns && cells.rows <= needs.rows) {
        needs = cells;
    }
    renderer_.setPictureTooSmall(needs);
    // The terminal was asked to grow for the picture already.
    showCells(false);
}

void CanvasPresenter::takePictureAway() {
    if (picture_ && picture_->shown()) {
        out_.write(picture_->remove());
        out_.setCleanup({});
        renderer_.invalidate();
    }
}

CellArea CanvasPresenter::cellPictureSize() {
    if (!hasCanvas_ && examples_ && !exampleRows_) {
        // A picture of their own: the canvas's picture keeps what it was made of.
        CellPicture picture(cellPicture_.symbolSet());
        int rows = 0;
        for (const Frame& example : examples_()) {
            picture.update(example);
            rows = std::max(rows, picture.fewestRows());
        }
        exampleRows_ = rows > 0 ? rows : CanvasRows;
        cellPictureRows_ = *exampleRows_;
    }
    return {CanvasColumns, cellPictureRows_};
}

void CanvasPresenter::setCanvasExamples(CanvasExamples examples) {
    examples_ = std::move(examples);
    exampleRows_.reset();
}

// What the notice says beyond the sizes of the screen on display: the size that shows the canvas
// sharp where the terminal shows pixels, and while the text screen is on, what the canvas will
// need here (its picture at half size, or its cell picture).
void CanvasPresenter::tellNoticeContext() {
    ScreenRenderer::NoticeContext context;
    context.shown = hasCanvas_ ? DisplayMode::Graphics : DisplayMode::Text;
    context.kind = capabilities_.kind();
    const std::optional<CellSize> cell = cellSize();
    const PictureMode mode = pictureMode(cell);
    if (mode == PictureMode::Cells || !cell) {
        if (hasCanvas_) {
            cellPicture_.update(canvas_);
            cellPictureRows_ = cellPicture_.fewestRows();
        } else {
            context.alsoNeeded = cellPictureSize();
        }
    } else {
        const bool lastRowFree =
            PixelPicture(mode, capabilities_.sixelDisplayMode()).keepsLastRowFree();
        const CellCount full = cellsForFullSize(*cell, lastRowFree);
        context.sharp = CellArea{full.columns, full.rows};
        if (!hasCanvas_) {
            const CellCount half = cellsFor(smallestPicture, *cell, lastRowFree);
            context.alsoNeeded = {half.columns, half.rows};
        }
    }
    renderer_.setNoticeContext(context);
}

void CanvasPresenter::showCells(bool requestSize) {
    noticeUp_ = !renderer_.fits();
    if (noticeUp_) {
        tellNoticeContext();
        // Not even with rows left out: ask for the size that shows the screen whole, where
        // the terminal allows that. The notice stands until the terminal is large enough.
        if (requestSize) {
            out_.requestSize(
                {std::max(renderer_.terminalRows(), renderer_.rowsNeeded()),
                 std::max(renderer_.terminalColumns(), ScreenRenderer::columnsNeeded)});
        }
    }
    std::string bytes = renderer_.render();
    if (!bytes.empty()) {
        out_.write(bytes);
    }
}

} // namespace molveran
