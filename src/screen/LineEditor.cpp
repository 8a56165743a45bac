/*
 * Turns keys into edits of line_ and repaints the affected characters through their slots. edit()
 * shows the cursor, takes a key and passes it to character() or extended(), until Enter returns
 * the line. New characters go through the screen's own cursor and writeChar, while laid-out ones
 * are repainted in place. A scroll calls back into scrolled(), which keeps the stored positions in
 * step.
 */
#include "screen/LineEditor.h"

#include "screen/ReplyRules.h"
#include "screen/TextScreen.h"

#include <algorithm>

namespace molveran {

LineEditor::LineEditor(TextScreen& screen) : screen_(screen), start_{screen.row_, screen.column_} {
    // The callback holds this object's address, so the destructor must remove it before a later
    // scroll can call it.
    screen_.onScroll_ = [this] { scrolled(); };
}

LineEditor::~LineEditor() {
    screen_.onScroll_ = nullptr;
    screen_.showCursor(std::nullopt, false);
}

void LineEditor::scrolled() {
    auto shift = [this](Position& p) {
        // Rows below the print window do not scroll and keep their place. A row may drop to 0 or
        // less once it leaves the top.
        if (p.row <= screen_.printWindowLast()) {
            --p.row;
        }
    };
    shift(start_);
    for (auto& p : slots_) {
        shift(p);
    }
}

LineEditor::Position LineEditor::afterLast() const {
    return slots_.empty() ? start_ : Position{slots_.back().row, slots_.back().column + 1};
}

LineEditor::Position LineEditor::cursorAt() const {
    // After deletions there are more slots than characters, so the end of the line can still lie
    // on a blanked slot.
    return index_ < slots_.size() ? slots_[index_] : afterLast();
}

void LineEditor::put(std::size_t i, std::uint8_t ch) {
    if (i < slots_.size()) {
        // A slot scrolled off the top of the screen is not drawn.
        if (slots_[i].row >= 1) {
            screen_.surface_->putChar(slots_[i].row, slots_[i].column, ch);
            screen_.touch();
        }
        return;
    }
    // Here i must equal the number of slots, as one is appended. The slot is stored after
    // writeChar, from where the cursor ended up: a scroll during the write then shifts the older
    // slots but not the new one twice.
    Position p = afterLast();
    screen_.row_ = p.row;
    screen_.column_ = p.column;
    screen_.writeChar(ch);
    slots_.push_back({screen_.row_, screen_.column_ - 1});
}

void LineEditor::redrawFrom(std::size_t from) {
    for (std::size_t i = from; i < line_.size(); ++i) {
        put(i, static_cast<std::uint8_t>(line_[i]));
    }
    // Deleting b from "abcd" repaints c and d in slots 1 and 2 and blanks slot 3, which stays for
    // reuse.
    for (std::size_t i = line_.size(); i < slots_.size(); ++i) {
        put(i, ' ');
    }
}

void LineEditor::leaveAtCursor() {
    Position p = cursorAt();
    // The slot may have scrolled off the top, but the screen's cursor needs a real row.
    screen_.row_ = std::max(p.row, 1);
    screen_.column_ = p.column;
}

std::string LineEditor::edit() {
    for (;;) {
        Position at = cursorAt();
        screen_.showCursor(TextScreen::Position{at.row, at.column}, insert_);
        Key key = *screen_.takeKey(true);
        switch (key.kind) {
        case Key::Kind::Break:
            leaveAtCursor();
            screen_.showCursor(std::nullopt, false);
            screen_.breakProgram();
        case Key::Kind::Character:
            if (!character(key.code)) {
                return line_;
            }
            break;
        case Key::Kind::Extended:
            extended(key.code);
            break;
        }
    }
}

bool LineEditor::character(std::uint8_t c) {
    if (c == keycode::Enter) {
        // The line end follows the editing position, though the whole line is returned.
        leaveAtCursor();
        screen_.lineEnd();
        return false;
    }
    if (c == keycode::Backspace) {
        backspace();
    } else if (c == keycode::Escape) {
        line_.clear();
        index_ = 0;
        redrawFrom(0);
    } else if (c >= 32) {
        type(c);
    }
    return true;
}

void LineEditor::type(std::uint8_t c) {
    // Overwriting at the end appends, so the length limit applies there too.
    if (insert_ || index_ == line_.size()) {
        if (line_.size() >= maxLineLength) {
            screen_.soundBell();
            return;
        }
        line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(index_), static_cast<char>(c));
        redrawFrom(index_);
    } else {
        line_[index_] = static_cast<char>(c);
        put(index_, c);
    }
    ++index_;
}

void LineEditor::backspace() {
    if (index_ > 0) {
        line_.erase(--index_, 1);
        redrawFrom(index_);
    } else if (!line_.empty()) {
        // At the start of the line, Backspace removes the first character, as Del would.
        line_.erase(0, 1);
        redrawFrom(0);
    }
}

void LineEditor::extended(std::uint8_t scan) {
    switch (scan) {
    case scan::Left:
        if (index_ > 0) {
            --index_;
        }
        break;
    case scan::Right:
        if (index_ < line_.size()) {
            ++index_;
        } else if (line_.size() < maxLineLength) {
            // The added blank becomes part of the returned line.
            line_.push_back(' ');
            put(index_, ' ');
            ++index_;
        } else {
            screen_.soundBell();
        }
        break;
    case scan::Home:
        index_ = 0;
        break;
    case scan::End:
        index_ = line_.size();
        break;
    case scan::Del:
        if (index_ < line_.size()) {
            line_.erase(index_, 1);
            redrawFrom(index_);
        }
        break;
    case scan::Ins:
        insert_ = !insert_;
        break;
    case scan::Up:
    case scan::Down:
        screen_.soundBell();
        break;
    default:
        break;
    }
}

} // namespace molveran
