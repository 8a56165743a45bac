#include "platform/terminal/ScreenRenderer.h"

#include "platform/AsciiText.h"
#include "platform/Utf8.h"
#include "platform/terminal/VtSequences.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace molveran {

namespace {

using vt::csiCount;

// How many cells fewer a clear of the screen must leave to draw before it is tried.
constexpr std::size_t clearMargin = 16;

} // namespace

ScreenRenderer::ScreenRenderer(ColorMode mode, int terminalRows, int terminalColumns)
    : mode_(mode), terminalRows_(terminalRows), terminalColumns_(terminalColumns),
      wanted_(static_cast<std::size_t>(TextRows * TextColumns)),
      shown_(static_cast<std::size_t>(TextRows * TextColumns)) {}

void ScreenRenderer::setTerminalSize(int rows, int columns) {
    terminalRows_ = rows;
    terminalColumns_ = columns;
    shownValid_ = false;
    noticeShown_ = false;
}

void ScreenRenderer::invalidate() {
    shownValid_ = false;
    noticeShown_ = false;
    at_.reset();
    pen_.reset();
    cursorVisible_.reset();
    cursorShape_.reset();
}

void ScreenRenderer::setCells(const CellGrid& grid) {
    if (grid.rows != rows_) {
        // The picture changes its height, and so its place in the terminal.
        rows_ = grid.rows;
        fit_ = {};
        wanted_.assign(static_cast<std::size_t>(rows_ * TextColumns), Cell{});
        shown_.assign(wanted_.size(), Cell{});
        shownValid_ = false;
        noticeShown_ = false;
    }
    if (grid.palette != palette_) {
        // The cells shown were drawn in other colours.
        palette_ = grid.palette;
        shownValid_ = false;
    }
    for (std::size_t i = 0; i < wanted_.size() && i < grid.cells.size(); ++i) {
        Cell c = grid.cells[i];
        c.fg &= 15;
        c.bg &= 15;
        wanted_[i] = c;
    }
    wantedCursor_ = grid.cursor;
    canvas_ = grid.canvas;
    fitted_ = grid.fitted;
}

std::vector<bool> ScreenRenderer::repeatedRows() const {
    if (fitted_) {
        return std::vector<bool>(static_cast<std::size_t>(rows_), false);
    }
    return rowsRepeatingAbove(std::span<const Cell>(wanted_), columnsNeeded);
}

std::optional<int> ScreenRenderer::cursorRow() const {
    if (!wantedCursor_.visible) {
        return std::nullopt;
    }
    return wantedCursor_.row - 1;
}

std::optional<RowFit> ScreenRenderer::fitNow() const {
    return fitRows(repeatedRows(), cursorRow(), terminalRows_, fit_);
}

CellArea ScreenRenderer::fewestCells() const {
    return {columnsNeeded, fewestRows(repeatedRows(), cursorRow())};
}

SizeNotice ScreenRenderer::noticeNow() const {
    const TooSmallFacts facts = noticeFacts();
    std::vector<NoticeSentence> sentences = writer_(facts);
    if (ascii_) {
        for (NoticeSentence& s : sentences) {
            s.text = asciiText(s.text);
        }
    }
    return {facts.terminal, std::move(sentences)};
}

TooSmallFacts ScreenRenderer::noticeFacts() const {
    TooSmallFacts facts;
    facts.terminal = {terminalColumns_, terminalRows_};
    facts.needed = pictureNeeds_.value_or(fewestCells());
    facts.shown = canvas_ ? DisplayMode::Graphics : context_.shown;
    facts.enough = largerOf(facts.needed, context_.alsoNeeded);
    facts.sharp = context_.sharp;
    facts.kind = context_.kind;
    return facts;
}

std::string ScreenRenderer::render() {
    std::string out;
    std::optional<RowFit> fit;
    if (!pictureNeeds_ && terminalColumns_ >= columnsNeeded) {
        fit = fitNow();
    }
    if (!fit) {
        // Drawn again only when what it says changes.
        SizeNotice notice = noticeNow();
        if (!noticeShown_ || notice != notice_) {
            notice_ = std::move(notice);
            drawNotice(out);
            noticeShown_ = true;
            shownValid_ = false;
        }
        return out;
    }
    if (*fit != fit_) {
        // Other rows are left out: the rows below them move, and everything is drawn afresh.
        fit_ = std::move(*fit);
        shownValid_ = false;
    }
    bool full = !shownValid_;
    if (full) {
        setCursorVisible(out, false);
        out += vt::resetAttributes;
        pen_.reset();
        at_.reset();
        noticeShown_ = false;
    }
    // Where the picture fills the terminal, clearing the screen in the background of its most
    // common blank leaves only the other cells to draw; terminals erase in the current
    // background colour.
    bool fillsTerminal = terminalRows_ == shownRows() && terminalColumns_ == columnsNeeded;
    // While drawing changes, only a change of most of the screen may gain from it; erasing
    // within the rows does well for the rest.
    std::optional<Cell> clearTo;
    std::size_t changed = full || !fillsTerminal ? wanted_.size() : changedCells();
    if (fillsTerminal && (full || changed > wanted_.size() / 4)) {
        clearTo = commonBlank();
    }
    if (full) {
        drawCells(out, clearTo, full);
    } else if (!clearTo) {
        drawChanges(out);
    } else if (clearWorthTrying(*clearTo, changed)) {
        sendShorter(
            out, [&](std::string& cleared) { drawCells(cleared, clearTo, false); },
            [&](std::string& changes) { drawChanges(changes); });
    } else {
        drawChanges(out);
    }

    if (wantedCursor_.visible && wantedCursor_.row >= 1 && wantedCursor_.row <= rows_) {
        int column = std::clamp(wantedCursor_.column, 1, columnsNeeded);
        moveTo(out, {terminalRow(wantedCursor_.row - 1), left() + column - 1});
        if (cursorShapes_ && cursorShape_ != wantedCursor_.shape) {
            // DECSCUSR: steady underline while overwriting, steady block while inserting.
            out += wantedCursor_.shape == CursorShape::Underline ? vt::cursorShapeUnderline
                                                                 : vt::cursorShapeBlock;
            cursorShape_ = wantedCursor_.shape;
        }
        setCursorVisible(out, true);
    } else {
        setCursorVisible(out, false);
    }
    return out;
}

bool ScreenRenderer::clearWorthTrying(const Cell& clearTo, std::size_t changed) const {
    // Only when it may save redrawing much more than it spoils.
    auto others = static_cast<std::size_t>(std::count_if(
        wanted_.begin(), wanted_.end(), [&clearTo](const Cell& w) { return !(w == clearTo); }));
    return others + clearMargin < changed;
}

std::size_t ScreenRenderer::changedCells() const {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < wanted_.size(); ++i) {
        changed += wanted_[i] == shown_[i] ? 0 : 1;
    }
    return changed;
}

void ScreenRenderer::drawCells(std::string& out, std::optional<Cell> clearTo, bool full) {
    const bool whole = full;
    if (clearTo) {
        setPen(out, penOf(*clearTo));
        out += vt::clearScreen; // the cursor stays where it is
        shown_.assign(wanted_.size(), *clearTo);
        full = false;
    } else if (full) {
        out += vt::clearScreen;
    }
    // From here on the cells that are not redrawn are as shown_ says, which lets a cursor move
    // rewrite a few unchanged cells when that is shorter than the move.
    shownValid_ = !full;
    for (int r = 0; r < rows_; ++r) {
        if (!fit_.shows(r)) {
            // A row left out repeats the row above it, which is drawn.
            auto first = wanted_.begin() + r * columnsNeeded;
            std::copy(first, first + columnsNeeded, shown_.begin() + r * columnsNeeded);
            continue;
        }
        const int row = terminalRow(r);
        int shortRunEnd = 0; // the end of a run of blanks found too short to erase
        for (int c = 0; c < columnsNeeded; ++c) {
            auto i = static_cast<std::size_t>(r * columnsNeeded + c);
            const Cell& w = wanted_[i];
            if (!full && shown_[i] == w) {
                continue;
            }
            if (int run = c < shortRunEnd ? 0 : blankRun(r, c); run > 0) {
                // The rest of the row (EL) when it ends at the terminal's edge, else the run
                // (ECH); neither moves the cursor. Worth it where the blanks would cost more
                // than the erase and a move on afterwards.
                bool toEdge =
                    c + run == columnsNeeded && left() + columnsNeeded == terminalColumns_;
                std::string erase = toEdge ? std::string(vt::eraseLineRight) : csiCount(run, 'X');
                if (static_cast<std::size_t>(run) > erase.size() + 3) {
                    moveTo(out, {row, left() + c});
                    setPen(out, penOf(w));
                    out += erase;
                    std::fill_n(shown_.begin() + static_cast<std::ptrdiff_t>(i), run, w);
                    c += run - 1;
                    continue;
                }
                shortRunEnd = c + run;
            }
            moveTo(out, {row, left() + c});
            setPen(out, penOf(w));
            put(out, w.ch);
            int next = left() + c + 1;
            if (next < terminalColumns_) {
                at_ = Place{row, next};
            } else {
                at_.reset(); // the terminal's pending wrap: relative moves are unreliable
            }
            shown_[i] = w;
        }
    }
    shownValid_ = true;
    if (clearTo && whole) {
        // The likeliest colours of the next change, as they are after the screen is drawn cell
        // by cell: where a line is read, those of what stands left of the cursor (the prompt,
        // which the typed text continues); else those of the cleared screen (text erased on
        // it).
        Cell next = *clearTo;
        if (wantedCursor_.visible && wantedCursor_.row >= 1 && wantedCursor_.row <= rows_ &&
            wantedCursor_.column > 1 && wantedCursor_.column <= columnsNeeded) {
            next = wanted_[static_cast<std::size_t>((wantedCursor_.row - 1) * columnsNeeded +
                                                    wantedCursor_.column - 2)];
        }
        setPen(out, penOf(next));
    }
}

std::optional<ScreenRenderer::Scroll> ScreenRenderer::scrollFound() const {
    // Only where the grid's rows are the terminal's rows one for one.
    if (!fit_.leftOut.empty()) {
        return std::nullopt;
    }
    auto row = [](const std::vector<Cell>& cells, int r) {
        return cells.begin() + static_cast<std::ptrdiff_t>(r) * columnsNeeded;
    };
    auto same = [&](int wantedRow, int shownRow) {
        return std::equal(row(wanted_, wantedRow), row(wanted_, wantedRow) + columnsNeeded,
                          row(shown_, shownRow));
    };
    std::optional<Scroll> best;
    int bestGain = 1; // rows put right, beyond which a scroll may pay
    // The whole grid, or all of it but its last row (the text screen's print window); by a
    // few rows at most (a line end scrolls by one).
    for (int bottom : {rows_ - 1, rows_ - 2}) {
        for (int by = 1; by <= 3 && by < bottom; ++by) {
            int gain = 0;
            for (int r = 0; r + by <= bottom; ++r) {
                if (!same(r, r) && same(r, r + by)) {
                    ++gain;
                }
            }
            if (gain > bestGain) {
                bestGain = gain;
                best = Scroll{bottom, by};
            }
        }
    }
    return best;
}

void ScreenRenderer::drawChanges(std::string& out) {
    std::optional<Scroll> scroll = scrollFound();
    if (!scroll) {
        drawCells(out, std::nullopt, false);
        return;
    }
    sendShorter(
        out,
        [&](std::string& scrolled) {
            scrollRows(scrolled, *scroll);
            drawCells(scrolled, std::nullopt, false);
        },
        [&](std::string& drawn) { drawCells(drawn, std::nullopt, false); });
}

void ScreenRenderer::sendShorter(std::string& out, const Draw& one, const Draw& other) {
    const auto at = at_;
    const auto pen = pen_;
    const std::vector<Cell> shown = shown_;
    std::string first;
    one(first);
    const auto firstAt = at_;
    const auto firstPen = pen_;
    shown_ = shown;
    at_ = at;
    pen_ = pen;
    std::string second;
    other(second);
    if (first.size() < second.size()) {
        out += first;
        at_ = firstAt;
        pen_ = firstPen;
    } else {
        out += second;
    }
}

void ScreenRenderer::scrollRows(std::string& out, Scroll scroll) {
    const int first = terminalRow(0);
    const int last = terminalRow(scroll.bottom);
    const bool wholeTerminal = first == 0 && last == terminalRows_ - 1;
    if (!wholeTerminal) {
        // DECSTBM: the rows that scroll; it puts the cursor home.
        out +=
            std::string(vt::csi) + std::to_string(first + 1) + ";" + std::to_string(last + 1) + "r";
    }
    if (terminalColumns_ > columnsNeeded) {
        // The rows scroll across the whole width, margins too: the rows that come in are
        // erased in the terminal's own colours, as the margins are.
        out += vt::resetAttributes;
        pen_.reset();
    }
    out += vt::csiCount(scroll.by, 'S'); // SU: the cursor stays
    if (!wholeTerminal) {
        out += std::string(vt::csi) + "r"; // the whole screen scrolls again; home
        at_ = Place{0, 0};
    }
    // The rows move up within the region; the rows that come in at its bottom are erased in
    // colours that terminals choose differently, so they are drawn as unknown.
    auto rowStart = [this](int r) {
        return shown_.begin() + static_cast<std::ptrdiff_t>(r) * columnsNeeded;
    };
    std::copy(rowStart(scroll.by), rowStart(scroll.bottom + 1), rowStart(0));
    Cell unknown{};
    unknown.ch = U'\uFFFF';
    std::fill(rowStart(scroll.bottom + 1 - scroll.by), rowStart(scroll.bottom + 1), unknown);
}

std::optional<ScreenRenderer::Cell> ScreenRenderer::commonBlank() const {
    std::vector<std::pair<Cell, int>> counts;
    for (const Cell& w : wanted_) {
        if (!erasable(w)) {
            continue;
        }
        auto it = std::find_if(counts.begin(), counts.end(),
                               [&w](const auto& entry) { return entry.first == w; });
        if (it == counts.end()) {
            counts.emplace_back(w, 1);
        } else {
            ++it->second;
        }
    }
    auto most = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    if (most == counts.end()) {
        return std::nullopt;
    }
    return most->first;
}

int ScreenRenderer::blankRun(int row, int column) const {
    auto first = wanted_.begin() + row * columnsNeeded + column;
    if (!erasable(*first)) {
        return 0;
    }
    auto end = wanted_.begin() + (row + 1) * columnsNeeded;
    auto last = std::find_if(first, end, [&first](const Cell& w) { return !(w == *first); });
    return static_cast<int>(last - first);
}

void ScreenRenderer::drawNotice(std::string& out) {
    setCursorVisible(out, false);
    out += vt::resetAttributes;
    out += vt::clearScreen;
    pen_.reset();
    at_.reset();
    out += notice_.placed();
}

void ScreenRenderer::moveTo(std::string& out, Place to) {
    if (at_ && *at_ == to) {
        return;
    }
    // On the same row, writing the unchanged cells in between again is often shorter than any
    // move, when they already have the current colours.
    std::optional<std::string> rewrite;
    if (at_ && at_->row == to.row && to.column > at_->column) {
        int shown = to.row - top();
        int sr = shown >= 0 && shown < shownRows() ? fit_.rowAt(shown) : -1;
        int first = at_->column - left();
        int last = to.column - left();
        if (shownValid_ && pen_ && sr >= 0 && sr < rows_ && first >= 0 && last <= columnsNeeded &&
            last - first <= 8) {
            std::string gap;
            bool ok = true;
            for (int c = first; c < last && ok; ++c) {
                const Cell& cell = shown_[static_cast<std::size_t>(sr * columnsNeeded + c)];
                ok = penOf(cell) == *pen_;
                put(gap, cell.ch);
            }
            if (ok) {
                rewrite = std::move(gap);
            }
        }
    }
    out += cursorMove(at_, to, rewrite);
    at_ = to;
}

void ScreenRenderer::put(std::string& out, char32_t ch) const {
    if (ascii_) {
        out += asciiStandIn(ch);
    } else {
        out += utf8(ch);
    }
}

void ScreenRenderer::setPen(std::string& out, const Pen& pen) {
    if (pen_ && *pen_ == pen) {
        return;
    }
    out += penChange(mode_, pen_, pen);
    pen_ = pen;
}

void ScreenRenderer::setCursorVisible(std::string& out, bool visible) {
    if (cursorVisible_ == visible) {
        return;
    }
    out += visible ? vt::showCursor : vt::hideCursor;
    cursorVisible_ = visible;
}

} // namespace molveran
