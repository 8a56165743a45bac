#include "screen/TextScreen.h"

#include "screen/NumberText.h"
#include "screen/ProgramEnd.h"

#include <algorithm>
#include <vector>

namespace molveran {

namespace {

// Runs a function when the scope ends, however it ends.
template <class F> struct ScopeExit {
    F f;
    ~ScopeExit() { f(); }
};
template <class F> ScopeExit(F) -> ScopeExit<F>;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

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
        std::copy(text.begin() + TextColumns, text.begin() + lastRow * TextColumns, text.begin());
        std::fill_n(text.begin() + (lastRow - 1) * TextColumns, TextColumns, current(' '));
    }

    void clear() override { screen_.frame_.text.fill(current(' ')); }

    TextCell current(std::uint8_t ch) const {
        int fg = screen_.foreground_;
        return TextCell{ch, static_cast<std::uint8_t>(fg & 15),
                        static_cast<std::uint8_t>(screen_.background_ & 7), fg >= 16};
    }

private:
    TextScreen& screen_;
};

TextScreen::TextScreen(Host& host)
    : host_(host), textSurface_(std::make_unique<TextCells>(*this)), surface_(textSurface_.get()) {}

// ---- Modes -------------------------------------------------------------------------------

void TextScreen::setTextMode() {
    if (frame_.mode == DisplayMode::Text) {
        return;
    }
    frame_.mode = DisplayMode::Text;
    surface_ = textSurface_.get();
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
        if (onScroll_) {
            onScroll_();
        }
    }
    column_ = 1;
    touch();
}

void TextScreen::soundBell() {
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
        c.column = std::min(at->column, TextColumns);
        c.visible = at->row >= 1;
        c.shape = insert ? CursorShape::HalfBlock : CursorShape::Underline;
    }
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
    present();
    if (!wait) {
        return fromHost(Host::Clock::now());
    }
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
        typeAhead_.push_back(*takeKey(true));
    }
}

void TextScreen::emptyTypeAhead() {
    typeAhead_.clear();
    while (fromHost(Host::Clock::now())) {
    }
}

void TextScreen::waitForAnyKey() {
    present();
    // The pause lets a key that was meant for the program run out before the report is read.
    auto until = Host::Clock::now() + keyPause;
    while (fromHost(until)) {
    }
    emptyTypeAhead();
    takeKey(true);
}

// ---- Line input --------------------------------------------------------------------------

std::string TextScreen::readLine(std::string_view prompt) {
    for (;;) {
        writeChars(prompt);
        std::string line = editLine();
        if (auto reply = replyOf(line)) {
            afterOutput();
            return *reply;
        }
        lineEnd();
        printItem("Redo from start");
        lineEnd();
    }
}

std::optional<std::string> TextScreen::replyOf(std::string_view line) {
    std::size_t i = line.find_first_not_of(" \t\n");
    if (i == std::string_view::npos) {
        return std::string();
    }
    std::string_view reply;
    std::string_view rest;
    if (line[i] == '"') {
        std::size_t close = line.find('"', i + 1);
        if (close == std::string_view::npos) {
            reply = line.substr(i + 1);
        } else {
            reply = line.substr(i + 1, close - i - 1);
            rest = line.substr(close + 1);
        }
    } else {
        std::size_t comma = line.find(',', i);
        reply =
            line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i);
        if (comma != std::string_view::npos) {
            rest = line.substr(comma);
        }
        while (!reply.empty() && reply.back() == ' ') {
            reply.remove_suffix(1);
        }
    }
    if (!std::all_of(rest.begin(), rest.end(), isBlank)) {
        return std::nullopt;
    }
    return std::string(reply);
}

std::string TextScreen::editLine() {
    // The line is laid out on the screen as it grows: slots[i] is the cell of character i. A
    // slot, once laid out, stays where it is (moving only with a scroll of the print window),
    // so editing never scrolls the screen again; a shorter line blanks its unused slots.
    std::string line;
    std::size_t index = 0;
    bool insert = false;
    Position start{row_, column_};
    std::vector<Position> slots;

    auto shift = [this](Position& p) {
        if (p.row <= printWindowLast()) {
            --p.row;
        }
    };
    onScroll_ = [&] {
        shift(start);
        for (auto& p : slots) {
            shift(p);
        }
    };
    ScopeExit reset{[this] {
        onScroll_ = nullptr;
        showCursor(std::nullopt, false);
    }};

    auto afterLast = [&]() -> Position {
        return slots.empty() ? start : Position{slots.back().row, slots.back().column + 1};
    };
    auto put = [&](std::size_t i, std::uint8_t ch) {
        if (i < slots.size()) {
            if (slots[i].row >= 1) {
                surface_->putChar(slots[i].row, slots[i].column, ch);
                touch();
            }
            return;
        }
        Position p = afterLast();
        row_ = p.row;
        column_ = p.column;
        writeChar(ch);
        slots.push_back({row_, column_ - 1});
    };
    auto redrawFrom = [&](std::size_t from) {
        for (std::size_t i = from; i < line.size(); ++i) {
            put(i, static_cast<std::uint8_t>(line[i]));
        }
        for (std::size_t i = line.size(); i < slots.size(); ++i) {
            put(i, ' ');
        }
    };
    auto cursorAt = [&]() -> Position { return index < slots.size() ? slots[index] : afterLast(); };

    for (;;) {
        showCursor(cursorAt(), insert);
        Key key = *takeKey(true);
        if (key.kind == Key::Kind::Break) {
            Position p = cursorAt();
            row_ = std::max(p.row, 1);
            column_ = p.column;
            showCursor(std::nullopt, false);
            breakProgram();
        }
        if (key.kind == Key::Kind::Character) {
            std::uint8_t c = key.code;
            if (c == keycode::Enter) {
                Position p = cursorAt();
                row_ = std::max(p.row, 1);
                column_ = p.column;
                lineEnd();
                return line;
            }
            if (c == keycode::Backspace) {
                if (index > 0) {
                    line.erase(--index, 1);
                    redrawFrom(index);
                } else if (!line.empty()) {
                    line.erase(0, 1);
                    redrawFrom(0);
                }
            } else if (c == keycode::Escape) {
                line.clear();
                index = 0;
                redrawFrom(0);
            } else if (c >= 32) {
                if (insert || index == line.size()) {
                    if (line.size() >= maxLineLength) {
                        soundBell();
                        continue;
                    }
                    line.insert(line.begin() + static_cast<std::ptrdiff_t>(index),
                                static_cast<char>(c));
                    redrawFrom(index);
                } else {
                    line[index] = static_cast<char>(c);
                    put(index, c);
                }
                ++index;
            }
            continue;
        }
        switch (key.code) {
        case scan::Left:
            if (index > 0) {
                --index;
            }
            break;
        case scan::Right:
            if (index < line.size()) {
                ++index;
            } else if (line.size() < maxLineLength) {
                line.push_back(' ');
                put(index, ' ');
                ++index;
            } else {
                soundBell();
            }
            break;
        case scan::Home:
            index = 0;
            break;
        case scan::End:
            index = line.size();
            break;
        case scan::Del:
            if (index < line.size()) {
                line.erase(index, 1);
                redrawFrom(index);
            }
            break;
        case scan::Ins:
            insert = !insert;
            break;
        case scan::Up:
        case scan::Down:
            soundBell();
            break;
        default:
            break;
        }
    }
}

// ---- Text helpers ------------------------------------------------------------------------

std::string TextScreen::repeatChar(int count, int code) {
    checkRange(count >= 0 && code >= 0 && code <= 255, SourceSite::current());
    return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

std::string TextScreen::upperCase(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

std::string TextScreen::leftChars(std::string_view text, int count) {
    checkRange(count >= 0, SourceSite::current());
    return std::string(text.substr(0, static_cast<std::size_t>(count)));
}

double TextScreen::parseNumber(std::string_view text) {
    try {
        return molveran::parseNumber(text);
    } catch (const NumberError& e) {
        fatalError(e.what(), numberErrorAddress);
    }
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
    showCursor(std::nullopt, false);
    lineEnd();
    printItem(fatalReportLine(text, address));
    lineEnd();
    lineEnd();
    printItem("Hit any key to return to system");
    reportStatus_ = 255;
    waitForAnyKey();
    lineEnd();
    endProcess(255);
}

void TextScreen::breakProgram() {
    emptyTypeAhead();
    writeChars("*Break*"); // at the cursor, wherever it stands in the line
    lineEnd();
    printItem("Hit any key to return to system");
    reportStatus_ = 0;
    waitForAnyKey();
    lineEnd();
    endProcess(0);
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
        auto blank = static_cast<TextCells*>(textSurface_.get())->current(' ');
        std::fill_n(frame_.text.begin() + (TextRows - 1) * TextColumns, TextColumns, blank);
        touch();
    }
    present();
    throw ProgramEnd{status};
}

} // namespace molveran
