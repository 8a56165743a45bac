/*
 * Keeps a frame of character cells and a cursor, and hands the frame to the host when it is marked
 * as changed. Printing runs through printItem and writeChar to the current surface; in text mode
 * the public print calls present the result at once, while in graphics mode it waits for a key
 * wait, the bell or an explicit present. Keys are taken from the type-ahead queue before the host
 * is asked. The ends of the program meet in endProcess, which throws ProgramEnd, so even a wait
 * for a key can end by exception.
 */
#include "screen/TextScreen.h"

#include "screen/LineEditor.h"
#include "screen/NumberText.h"
#include "screen/ProgramEnd.h"
#include "screen/ReplyRules.h"

#include <algorithm>

namespace molveran {

// The 80 x 25 cells of the text screen, written in the screen's current colours.
class TextScreen::TextCells : public TextSurface {
public:
    explicit TextCells(TextScreen& screen) : screen_(screen) {}

    int rows() const override { return TextRows; }

    void putChar(int row, int column, std::uint8_t ch) override {
        screen_.frame_.cell(row, column) = current(ch);
    }

    void scrollUp(int lastRow) override {
        auto& text = screen_.frame_.text;
        // Copying forward is sound here because the target starts before the source. With lastRow
        // 24, cells 80 to 1919 move to 0 to 1839, cells 1840 to 1919 become blank, and row 25 is
        // untouched.
        std::copy(text.begin() + TextColumns, text.begin() + lastRow * TextColumns, text.begin());
        std::fill_n(text.begin() + (lastRow - 1) * TextColumns, TextColumns, current(' '));
    }

    void clear() override { screen_.frame_.text.fill(current(' ')); }

    TextCell current(std::uint8_t ch) const {
        // A foreground of 16 to 31 is stored as its low four bits with the last flag set: 23 gives
        // 7 and true. Of the background only three bits are kept, so 9 is stored as 1.
        int fg = screen_.foreground_;
        return TextCell{ch, static_cast<std::uint8_t>(fg & 15),
                        static_cast<std::uint8_t>(screen_.background_ & 7), fg >= 16};
    }

private:
    TextScreen& screen_;
};

// surface_ can be taken from textSurface_ here because textSurface_ is declared, and so
// initialised, before it.
TextScreen::TextScreen(Host& host)
    : host_(host), textSurface_(std::make_unique<TextCells>(*this)), surface_(textSurface_.get()) {}

// ---- Modes -------------------------------------------------------------------------------

void TextScreen::setTextMode() {
    // When text mode is already on, the contents, colours and cursor stay as they are.
    if (frame_.mode == DisplayMode::Text) {
        return;
    }
    frame_.mode = DisplayMode::Text;
    surface_ = textSurface_.get();
    // The colours are reset before the clear, which fills the cells with the current ones.
    foreground_ = 7;
    background_ = 0;
    surface_->clear();
    row_ = 1;
    column_ = 1;
    touch();
    afterOutput();
}

void TextScreen::showGraphics(TextSurface& canvas) {
    frame_.mode = DisplayMode::Graphics;
    // The canvas is only pointed to, so it must outlive its time as the surface, until setTextMode
    // or another canvas replaces it.
    surface_ = &canvas;
    row_ = 1;
    column_ = 1;
    touch();
}

// ---- Output ------------------------------------------------------------------------------

void TextScreen::clearScreen() {
    surface_->clear();
    row_ = 1;
    column_ = 1;
    touch();
    afterOutput();
}

void TextScreen::setColors(int foreground, int background) {
    checkRange(foreground >= 0 && foreground <= 31 && background >= 0 && background <= 15,
               SourceSite::current());
    foreground_ = foreground;
    background_ = background;
}

void TextScreen::moveCursor(int row, int column) {
    // The last row, outside the print window, is allowed; the next line end from there scrolls the
    // window and puts the cursor back into it.
    checkRange(row >= 1 && row <= surface_->rows() && column >= 1 && column <= TextColumns,
               SourceSite::current());
    row_ = row;
    column_ = column;
}

void TextScreen::printText(std::string_view text, bool withLineEnd) {
    printItem(text);
    if (withLineEnd) {
        lineEnd();
    }
    afterOutput();
}

void TextScreen::printAt(int row, int column, std::string_view text) {
    moveCursor(row, column);
    printText(text, true);
}

void TextScreen::printNumber(float value) {
    printText(formatNumber(value) + " ", false);
}

void TextScreen::writeChar(std::uint8_t ch) {
    // The wrap is put off until another character comes: after column 80 is written column_ is 81,
    // so a text that just fills the row does not scroll the window by itself.
    if (column_ > TextColumns) {
        lineEnd();
    }
    surface_->putChar(row_, column_, ch);
    ++column_;
    touch();
}

void TextScreen::writeChars(std::string_view text) {
    for (char c : text) {
        writeChar(static_cast<std::uint8_t>(c));
    }
}

// A text too long for the rest of the row starts on a new one. At column 75 there are 80 - 75 + 1
// = 6 cells left, so 7 characters move down. At column 1 moving would gain nothing, and a text of
// more than 80 characters wraps in writeChar.
void TextScreen::printItem(std::string_view text) {
    int left = TextColumns - column_ + 1;
    if (static_cast<int>(text.size()) > left && column_ != 1) {
        lineEnd();
    }
    writeChars(text);
}

void TextScreen::lineEnd() {
    int last = printWindowLast();
    if (row_ < last) {
        ++row_;
    } else {
        // On the last row of the print window, and on the row below it, the window scrolls;
        // the row below the window keeps its contents.
        surface_->scrollUp(last);
        row_ = last;
        // The callback runs with row_ already settled but column_ not yet back at 1.
        if (onScroll_) {
            onScroll_();
        }
    }
    column_ = 1;
    touch();
}

void TextScreen::soundBell() {
    // The output so far is shown before the bell sounds.
    present();
    host_.bell();
}

void TextScreen::afterOutput() {
    if (frame_.mode == DisplayMode::Text) {
        present();
    }
}

void TextScreen::present() {
    if (dirty_) {
        dirty_ = false;
        host_.present(frame_);
    }
}

void TextScreen::showCursor(std::optional<Position> at, bool insert) {
    Cursor c;
    if (at) {
        c.row = at->row;
        // After a full row the column is 81, so the cursor is held on the last cell.
        c.column = std::min(at->column, TextColumns);
        c.visible = at->row >= 1;
        c.shape = insert ? CursorShape::HalfBlock : CursorShape::Underline;
    }
    // Only a real change marks the frame, so repeated calls cause no needless present.
    if (!(c == frame_.cursor)) {
        frame_.cursor = c;
        touch();
    }
}

// ---- Keys --------------------------------------------------------------------------------

std::optional<Key> TextScreen::takeKey(bool wait) {
    if (!typeAhead_.empty()) {
        Key k = typeAhead_.front();
        typeAhead_.pop_front();
        return k;
    }
    // The user must see the latest output before being asked for a key; graphics output may still
    // be pending here.
    present();
    if (!wait) {
        return fromHost(Host::Clock::now());
    }
    // An empty answer is not taken as a key, so with wait set the result holds a value, which
    // waitForKeyPress relies on.
    for (;;) {
        if (auto k = fromHost(std::nullopt)) {
            return k;
        }
    }
}

std::optional<Key> TextScreen::fromHost(std::optional<Host::Clock::time_point> deadline) {
    try {
        return host_.waitForKey(deadline);
    } catch (const HostClosed&) {
        // The user closed the display: the end of the program, as on Q, or the end that a
        // waiting report was about to make.
        if (reportStatus_) {
            endProcess(*reportStatus_);
        }
        endProgram();
    }
}

// No key gives an empty string, a character one char, and an extended key two, the first of them
// zero. Break does not return: it ends the program.
std::string TextScreen::pollKey() {
    auto k = takeKey(false);
    if (!k) {
        return {};
    }
    switch (k->kind) {
    case Key::Kind::Character:
        return std::string(1, static_cast<char>(k->code));
    case Key::Kind::Extended:
        return std::string{'\0', static_cast<char>(k->code)};
    case Key::Kind::Break:
        break;
    }
    breakProgram();
}

void TextScreen::waitForKeyPress() {
    if (typeAhead_.empty()) {
        // The key goes into the queue for pollKey to find. A Break is queued too and takes effect
        // only there.
        typeAhead_.push_back(*takeKey(true));
    }
}

void TextScreen::emptyTypeAhead() {
    typeAhead_.clear();
    // A deadline of now takes what the host already holds without waiting for more.
    while (fromHost(Host::Clock::now())) {
    }
}

void TextScreen::waitForAnyKey() {
    present();
    // The pause lets a key that was meant for the program run out before the report is read.
    auto until = Host::Clock::now() + keyPause;
    // The deadline is set once, so keys pressed during the pause are dropped without lengthening
    // it.
    while (fromHost(until)) {
    }
    emptyTypeAhead();
    // The key's kind is not looked at, so Break answers the report like another key.
    takeKey(true);
}

// ---- Line input --------------------------------------------------------------------------

std::string TextScreen::readLine(std::string_view prompt) {
    for (;;) {
        writeChars(prompt);
        // The editor is gone (the cursor hidden) before the reply is shown.
        const std::string line = LineEditor(*this).edit();
        if (auto reply = replyOf(line)) {
            afterOutput();
            return *reply;
        }
        lineEnd();
        printItem("Redo from start");
        lineEnd();
    }
}

// ---- Text helpers ------------------------------------------------------------------------

std::string TextScreen::repeatChar(int count, int code) {
    checkRange(count >= 0 && code >= 0 && code <= 255, SourceSite::current());
    return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

std::string TextScreen::leftChars(std::string_view text, int count) {
    checkRange(count >= 0, SourceSite::current());
    // A count beyond the length gives the whole text.
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

// ---- The ends of the program -------------------------------------------------------------

void TextScreen::checkRange(bool ok, const SourceSite& where) {
    if (!ok) {
        fatalError("Illegal function call", where);
    }
}

std::string TextScreen::failureAddress(const SourceSite& where) {
    return addressText(addressOf(where));
}

void TextScreen::fatalError(std::string_view text, SourceSite where) {
    fatalError(text, addressOf(where));
}

void TextScreen::fatalError(std::string_view text, std::uint32_t address) {
    // The report starts on a fresh row, and the second line end after it leaves an empty row
    // before the key message.
    showCursor(std::nullopt, false);
    lineEnd();
    printItem(fatalReportLine(text, address));
    lineEnd();
    lineEnd();
    endAfterAKey(255);
}

void TextScreen::breakProgram() {
    // Keys typed ahead of the Break are thrown away.
    emptyTypeAhead();
    writeChars("*Break*"); // at the cursor, wherever it stands in the line
    lineEnd();
    endAfterAKey(0);
}

void TextScreen::endAfterAKey(int status) {
    printItem("Hit any key to return to system");
    // Set before the wait, so that closing the display during it still ends with this status, such
    // as 255 after a fatal error, and not with 0.
    reportStatus_ = status;
    waitForAnyKey();
    lineEnd();
    endProcess(status);
}

void TextScreen::endProgram() {
    clearScreen();
    endProcess(0);
}

void TextScreen::endProcess(int status) {
    showCursor(std::nullopt, false);
    if (frame_.mode == DisplayMode::Graphics) {
        // Back to the text mode the program started in, which clears it.
        setTextMode();
    } else {
        // The cast holds because the constructor makes textSurface_ a TextCells. Only the bottom
        // row is blanked, so a report above it stays readable.
        auto blank = static_cast<TextCells*>(textSurface_.get())->current(' ');
        std::fill_n(frame_.text.begin() + (TextRows - 1) * TextColumns, TextColumns, blank);
        touch();
    }
    // The last frame must reach the host before the throw starts the unwinding.
    present();
    throw ProgramEnd{status};
}

} // namespace molveran
