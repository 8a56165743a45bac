/*
 * Bytes passed to write() are parsed by libvterm, which updates its own cell grid and calls back
 * into this object for terminal properties, bells and query replies. The cell, text, colour,
 * cursor and size readers ask libvterm at the time of the call, while modes, bell count and
 * replies come from fields that the callbacks fill. libvterm holds the object's address for those
 * callbacks, so the object has to stay where it was built.
 */
#pragma once

#include "platform/Cp437.h"

// A terminal emulator for tests: libvterm fed with what a program writes, read back cell by
// cell (characters, colours, blink), with the cursor and the screen modes it was told about.

#include <cstdint>
#include <string>
#include <string_view>
#include <vterm.h>

namespace molveran::test {

class VtermScreen {
public:
    struct Color {
        bool indexed = false;
        int index = -1;                   // the palette index of an indexed colour
        std::uint8_t r = 0, g = 0, b = 0; // the colour itself (indexed ones through the palette)
        bool isDefault = false;
    };

    // The callbacks are registered before the reset because the reset itself reports properties
    // such as cursor visibility and shape. Without the alternate screen enabled, libvterm refuses
    // a program's switch to it.
    VtermScreen(int rows, int columns) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = &VtermScreen::onProperty;
        callbacks_.bell = &VtermScreen::onBell;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
        vterm_output_set_callback(vt_, &VtermScreen::onOutput, this);
    }
    ~VtermScreen() { vterm_free(vt_); }
    // A copy would free the same terminal twice, and the callbacks would still point at the first
    // object.
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void write(std::string_view bytes) {
        vterm_input_write(vt_, bytes.data(), bytes.size());
        vterm_screen_flush_damage(screen_);
    }
    void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }
    int rows() const {
        int r, c;
        vterm_get_size(vt_, &r, &c);
        return r;
    }
    int columns() const {
        int r, c;
        vterm_get_size(vt_, &r, &c);
        return c;
    }

    // Rows and columns count from 0. The cell starts zeroed, so a position outside the grid reads
    // as empty.
    VTermScreenCell cell(int row, int column) const {
        VTermScreenCell c{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &c);
        return c;
    }
    // The characters of a row from column `from` (0-based), `count` cells, as UTF-8; an empty
    // cell reads as a blank.
    std::string text(int row, int from = 0, int count = -1) const {
        // A negative count means the rest of the row: from column 70 of 80 it becomes 10.
        if (count < 0) {
            count = columns() - from;
        }
        std::string s;
        for (int c = from; c < from + count; ++c) {
            VTermScreenCell cl = cell(row, c);
            // Only a cell's first code point is taken, so combining marks are left out.
            s += molveran::utf8(cl.chars[0] == 0 ? U' ' : static_cast<char32_t>(cl.chars[0]));
        }
        return s;
    }
    Color foreground(int row, int column) const { return color(cell(row, column).fg); }
    Color background(int row, int column) const { return color(cell(row, column).bg); }
    bool blink(int row, int column) const { return cell(row, column).attrs.blink != 0; }

    VTermPos cursor() const {
        VTermPos p{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &p);
        return p;
    }
    bool cursorVisible() const { return cursorVisible_; }
    int cursorShape() const { return cursorShape_; }
    bool altScreen() const { return altScreen_; }
    int bells() const { return bells_; }

    // What the emulator answered (query replies), taken once.
    std::string takeOutput() {
        std::string s;
        // The swap empties the store, so the next call returns only later replies.
        s.swap(output_);
        return s;
    }

private:
    Color color(VTermColor c) const {
        Color out;
        // The default and palette flags are read first because the conversion below overwrites the
        // colour with plain RGB.
        out.isDefault = VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c);
        if (VTERM_COLOR_IS_INDEXED(&c)) {
            out.indexed = true;
            out.index = c.indexed.idx;
        }
        vterm_screen_convert_color_to_rgb(screen_, &c);
        out.r = c.rgb.red;
        out.g = c.rgb.green;
        out.b = c.rgb.blue;
        return out;
    }

    static int onProperty(VTermProp prop, VTermValue* val, void* user) {
        auto* self = static_cast<VtermScreen*>(user);
        switch (prop) {
        case VTERM_PROP_ALTSCREEN:
            self->altScreen_ = val->boolean != 0;
            break;
        case VTERM_PROP_CURSORVISIBLE:
            self->cursorVisible_ = val->boolean != 0;
            break;
        case VTERM_PROP_CURSORSHAPE:
            self->cursorShape_ = val->number;
            break;
        default:
            break;
        }
        // Returning 1 accepts the property, ignored ones included; on 0 libvterm would not store
        // the new value.
        return 1;
    }
    static int onBell(void* user) {
        ++static_cast<VtermScreen*>(user)->bells_;
        return 1;
    }
    static void onOutput(const char* s, size_t len, void* user) {
        static_cast<VtermScreen*>(user)->output_.append(s, len);
    }

    VTerm* vt_;
    VTermScreen* screen_;
    // A member because libvterm keeps a pointer to this table, not a copy.
    VTermScreenCallbacks callbacks_{};
    bool altScreen_ = false;
    bool cursorVisible_ = true;
    int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    int bells_ = 0;
    std::string output_;
};

} // namespace molveran::test
