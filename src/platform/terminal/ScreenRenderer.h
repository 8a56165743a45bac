#pragma once

#include "platform/Frame.h"
#include "platform/terminal/ColorMapping.h"
#include "platform/terminal/CursorMoves.h"
#include "platform/terminal/RowFit.h"
#include "platform/terminal/SizeNotice.h"
#include "platform/terminal/TerminalCell.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace molveran {

// Turns grids of cells into the bytes that bring a terminal from what it shows to what the grid
// shows. It remembers what it last sent, so a grid costs only the cells that changed, reached
// with the shortest cursor moves and colour changes it can find. The grid (the text screen on
// 80 x 25 cells, or the canvas's cell picture, which comes fitted to the terminal) stands
// centred in a larger terminal. A terminal with fewer rows shows the text screen with rows that
// repeat the row above left out (RowFit); one too small even for that shows a notice of the size
// needed instead (SizeNotice), until it is large enough again.
//
// Pure: no terminal is touched here; the caller writes the bytes.
class ScreenRenderer {
public:
    static constexpr int columnsNeeded = TextColumns;

    explicit ScreenRenderer(ColorMode mode, int terminalRows = TextRows,
                            int terminalColumns = TextColumns);

    ColorMode colorMode() const { return mode_; }
    // Whether the terminal takes only ASCII (its locale's character set is not UTF-8): each
    // character beyond it goes out as its one-cell stand-in (asciiStandIn), the notice's words
    // too. Off by default: the cells go out as UTF-8.
    void setAsciiOnly(bool on) { ascii_ = on; }
    // Whether the cursor's shape may be set (DECSCUSR); on by default.
    void setCursorShapes(bool on) { cursorShapes_ = on; }

    // The terminal's size changed: everything is drawn afresh at the next render.
    void setTerminalSize(int rows, int columns);
    int terminalRows() const { return terminalRows_; }
    int terminalColumns() const { return terminalColumns_; }

    // What the terminal shows is no longer known (after a suspend, or when something else
    // wrote to it): everything is drawn afresh at the next render.
    void invalidate();

    // The cells to show from now on.
    void setCells(const CellGrid& grid);

    // The bytes that make the terminal show the current cells; empty when it already does.
    std::string render();
    std::string render(const CellGrid& grid) {
        setCells(grid);
        return render();
    }

    // Rows the current grid has (25 for the text screen, 30 for the canvas); shown whole in a
    // terminal with as many.
    int rowsNeeded() const { return rows_; }
    // Whether the current grid can be shown, with rows left out where needed (and no picture
    // is too small, see setPictureTooSmall).
    bool fits() const {
        return !pictureNeeds_ && terminalColumns_ >= columnsNeeded && fitNow().has_value();
    }
    // The fewest cells the current grid can be shown in.
    CellArea fewestCells() const;
    // The screen on display is a picture of pixels that the terminal is too small for, which
    // needs this many cells: the notice stands instead of any cells (and says so) until this is
    // cleared with nullopt.
    void setPictureTooSmall(std::optional<CellArea> needs) { pictureNeeds_ = needs; }
    // The rows left out of the grid last shown.
    const RowFit& rowFit() const { return fit_; }
    // The terminal row (0-based) just below the grid as it is shown, where the terminal has one
    // (not while the notice stands), and the grid's first column.
    std::optional<int> rowBelow() const {
        const int row = top() + shownRows();
        return !noticeShown_ && row < terminalRows_ ? std::optional<int>(row) : std::nullopt;
    }
    int firstColumn() const { return left(); }
    // Something else was written to the terminal: where its cursor stands and which colours
    // it has are no longer known (the cells stay as they are).
    void forgetCursor() {
        at_.reset();
        pen_.reset();
    }
    // What the notice says beyond the sizes the renderer knows itself: which display is on,
    // what else this terminal needs (the canvas as it is shown here, while the text screen is
    // on), the size that shows the canvas sharp, and what the terminal is.
    struct NoticeContext {
        DisplayMode shown = DisplayMode::Text;
        CellArea alsoNeeded;
        std::optional<CellArea> sharp;
        TerminalKind kind = TerminalKind::Window;

        bool operator==(const NoticeContext&) const = default;
    };
    void setNoticeContext(const NoticeContext& context) { context_ = context; }
    // What the notice would say of the current grid in this terminal.
    TooSmallFacts noticeFacts() const;
    // The notice's words (plainNotice until told).
    void setNoticeWriter(NoticeWriter writer) { writer_ = std::move(writer); }

private:
    using Pen = TerminalPen;
    using Cell = TerminalCell;
    using Place = TerminalPlace;

    // A blank the terminal can make by erasing: erased cells take the current colours (and
    // lose blink), so only a blank without blink.
    static bool erasable(const Cell& cell) { return cell.ch == U' ' && !cell.blink; }
    // The pen that draws the cell in the current palette.
    Pen penOf(const Cell& cell) const {
        return {cell.fg, cell.bg, cell.blink, palette_[cell.fg], palette_[cell.bg]};
    }
    // The erasable blank most common in the wanted picture, if any.
    std::optional<Cell> commonBlank() const;
    // How many cells from (row, column) of the wanted picture on that row are the same
    // erasable blank; 0 when that cell is not one.
    int blankRun(int row, int column) const;
    // Whether clearing the screen to this blank may cost less than drawing the `changed`
    // cells.
    bool clearWorthTrying(const Cell& clearTo, std::size_t changed) const;
    // How many cells of the wanted picture differ from what is shown.
    std::size_t changedCells() const;
    // The cells that differ from what is shown (all of them when `full`), after clearing the
    // screen to `clearTo` if given.
    void drawCells(std::string& out, std::optional<Cell> clearTo, bool full);
    // The rows of the grid from the top down to `bottom` (0-based), moved up by `by` rows.
    struct Scroll {
        int bottom = 0;
        int by = 0;
    };
    // The scroll that brings the most rows of what is shown to what is wanted, where one
    // brings a few at least.
    std::optional<Scroll> scrollFound() const;
    // The changes since the last render: scrolled by the terminal first where that and the
    // rest cost fewer bytes than the rest alone.
    void drawChanges(std::string& out);
    // Draws the change both ways from the same state and sends the shorter (the second where
    // they are as long); either way leaves shown_ as wanted_.
    using Draw = std::function<void(std::string&)>;
    void sendShorter(std::string& out, const Draw& one, const Draw& other);
    // Scrolls the terminal's rows that show the grid's rows down to `bottom`, by a scroll
    // region and SU; the rows that come in are redrawn.
    void scrollRows(std::string& out, Scroll scroll);
    void drawNotice(std::string& out);
    // The rows to leave out of the wanted picture in this terminal, keeping the last choice
    // where it still holds; nullopt when it cannot be fitted.
    std::optional<RowFit> fitNow() const;
    std::vector<bool> repeatedRows() const;
    std::optional<int> cursorRow() const; // 0-based, while the cursor is shown
    SizeNotice noticeNow() const;
    int shownRows() const { return rows_ - static_cast<int>(fit_.leftOut.size()); }
    // The terminal row (0-based) that shows a row of the picture.
    int terminalRow(int row) const { return top() + fit_.shownAt(row); }
    void moveTo(std::string& out, Place to);
    void setPen(std::string& out, const Pen& pen);
    // The cell's character as the terminal takes it.
    void put(std::string& out, char32_t ch) const;
    void setCursorVisible(std::string& out, bool visible);
    int top() const { return (terminalRows_ - shownRows()) / 2; }
    int left() const { return (terminalColumns_ - columnsNeeded) / 2; }

    ColorMode mode_;
    bool cursorShapes_ = true;
    bool ascii_ = false;
    int terminalRows_;
    int terminalColumns_;
    int rows_ = TextRows;
    bool canvas_ = false; // the grid is the canvas's picture
    bool fitted_ = false; // its rows are fitted already

    std::vector<Cell> wanted_;
    Palette palette_ = defaultPalette();
    Cursor wantedCursor_{};
    std::vector<Cell> shown_;
    bool shownValid_ = false;
    bool noticeShown_ = false;
    SizeNotice notice_;
    RowFit fit_;
    NoticeContext context_;
    NoticeWriter writer_ = plainNotice;
    std::optional<CellArea> pictureNeeds_;

    // What is known of the terminal's own state; nullopt when unknown.
    std::optional<Place> at_;
    std::optional<Pen> pen_;
    std::optional<bool> cursorVisible_;
    std::optional<CursorShape> cursorShape_;
};

} // namespace molveran
