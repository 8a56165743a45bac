#pragma once

#include "platform/Key.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

class TextScreen;

// One line being typed at the cursor of the text screen, with simple editing: Left, Right,
// Home, End, Backspace, Del, Ins (insert or overwrite), Esc (erase the line) and ENTER. The
// line is laid out on the screen as it grows: each character has its slot, a cell that stays
// where it is once laid out (moving only with a scroll of the print window), so editing never
// scrolls the screen again; a shorter line blanks its unused slots.
class LineEditor {
public:
    // Starts a line at the screen's cursor.
    explicit LineEditor(TextScreen& screen);
    LineEditor(const LineEditor&) = delete;
    LineEditor& operator=(const LineEditor&) = delete;
    ~LineEditor();

    // Reads keys until ENTER, which ends the line with a line end after it; returns the line as
    // typed. Break ends the program from the editing position.
    std::string edit();

private:
    struct Position {
        int row;
        int column;
    };

    // Every position moves up with a scroll of the print window.
    void scrolled();

    Position afterLast() const;
    Position cursorAt() const;
    // Writes character i of the line into its slot, laying the slot out when it is new.
    void put(std::size_t i, std::uint8_t ch);
    void redrawFrom(std::size_t from);
    // Moves the screen's cursor to the editing position (for ENTER and Break).
    void leaveAtCursor();

    // The keys; false when the line is finished.
    bool character(std::uint8_t c);
    void extended(std::uint8_t scan);
    void type(std::uint8_t c);
    void backspace();

    TextScreen& screen_;
    std::string line_;
    std::size_t index_ = 0; // the editing position in the line
    bool insert_ = false;
    Position start_;
    std::vector<Position> slots_; // slots_[i] is the cell of character i
};

} // namespace molveran
