#pragma once

#include "platform/Frame.h"
#include "platform/terminal/ColorMapping.h"
#include "platform/terminal/TerminalCell.h"

#include <optional>
#include <string>
#include <vector>

namespace molveran {

// Turns grids of cells into the bytes that bring a terminal from what it shows to what the grid
// shows. It remembers what it last sent, so a grid costs only the cells that changed, reached
// with the shortest cursor moves and colour changes it can find. The grid (the text screen on
// 80 x 25 cells, or the canvas's cell picture on 80 x 30) stands centred in a larger terminal; a
// smaller one shows a notice of the size needed instead, until it is large enough again.
//
// Pure: no terminal is touched here; the caller writes the bytes.
class ScreenRenderer {
public:
    static constexpr int columnsNeeded = TextColumns;

    explicit ScreenRenderer(ColorMode mode, int terminalRows = TextRows,
                            int terminalColumns = TextColumns);

    ColorMode colorMode() const { return mode_; }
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

    // Rows the current grid needs (25 for the text screen, 30 for the canvas).
    int rowsNeeded() const { return rows_; }
    bool fits() const { return terminalRows_ >= rows_ && terminalColumns_ >= columnsNeeded; }

private:
    // The terminal's colours and blink (its SGR state).
    struct Pen {
        std::uint8_t fg = 7;
        std::uint8_t bg = 0;
        bool blink = false;
        Rgb fgRgb{};
        Rgb bgRgb{};
        bool operator==(const Pen&) const = default;
    };
    using Cell = TerminalCell;
    struct Place {
        int row; // 0-based terminal coordinates
        int column;
        bool operator==(const Place&) const = default;
    };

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
    void drawNotice(std::string& out);
    void moveTo(std::string& out, Place to);
    void setPen(std::string& out, const Pen& pen);
    void setCursorVisible(std::string& out, bool visible);
    int top() const { return (terminalRows_ - rows_) / 2; }
    int left() const { return (terminalColumns_ - columnsNeeded) / 2; }

    ColorMode mode_;
    bool cursorShapes_ = true;
    int terminalRows_;
    int terminalColumns_;
    int rows_ = TextRows;

    std::vector<Cell> wanted_;
    Palette palette_ = defaultPalette();
    Cursor wantedCursor_{};
    std::vector<Cell> shown_;
    bool shownValid_ = false;
    bool noticeShown_ = false;

    // What is known of the terminal's own state; nullopt when unknown.
    std::optional<Place> at_;
    std::optional<Pen> pen_;
    std::optional<bool> cursorVisible_;
    std::optional<CursorShape> cursorShape_;
};

} // namespace molveran
