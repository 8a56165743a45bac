#pragma once

#include "platform/DisplayList.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace molveran {

inline constexpr int TextColumns = 80;
inline constexpr int TextRows = 25;
inline constexpr int CanvasWidth = 640;
inline constexpr int CanvasHeight = 480;
inline constexpr int CellWidth = 8;
inline constexpr int CellHeight = 16;
inline constexpr int CanvasRows = CanvasHeight / CellHeight;  // 30
inline constexpr int CanvasColumns = CanvasWidth / CellWidth; // 80

enum class DisplayMode : std::uint8_t { Text, Graphics };

// One cell of the 80 x 25 text screen. Colours are the 16 display colour indices; the
// background is already reduced to 0-7.
struct TextCell {
    std::uint8_t ch = ' ';
    std::uint8_t fg = 7;
    std::uint8_t bg = 0;
    bool blink = false;

    bool operator==(const TextCell&) const = default;
};

// What a text cell of the canvas last received: a printed character (code page 437) in its
// colour on black, or nothing when drawing has touched the cell since (or nothing was printed).
struct GlyphCell {
    std::int16_t ch = -1;
    std::uint8_t fg = 0;

    bool hasChar() const { return ch >= 0; }
    bool operator==(const GlyphCell&) const = default;
};

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    bool operator==(const Rgb&) const = default;
};

using Palette = std::array<Rgb, 16>;

// The 16 colours of the display, from its 6-bit levels 0, 21, 42, 63 (8-bit 0, 85, 170, 255).
Palette defaultPalette();

enum class CursorShape : std::uint8_t { Underline, HalfBlock };

struct Cursor {
    int row = 1;    // 1-based
    int column = 1; // 1 to 80 (the pending column 81 is shown on 80)
    bool visible = false;
    CursorShape shape = CursorShape::Underline;

    bool operator==(const Cursor&) const = default;
};

// The memory of a canvas's pixels: zero as the system hands it out (calloc), and not written
// again when the vector is made, so that a frame costs no page of its 300 KB until something is
// drawn on them; the text screen draws no pixel. It serves the goal that the complete title is
// shown no later than a C ncurses program shows the same cells (molveran-measure --only
// startup): with a plain vector, which writes the zeros of every frame made at start, the title
// took 0.91 x ncurses' time, with this 0.84 x. Elements made without a value keep the bytes that
// are there: zero in a fresh allocation, which is the only place a canvas makes them (its size
// is fixed).
template <typename T> struct ZeroedAllocator {
    static_assert(std::is_trivial_v<T>);
    using value_type = T;

    ZeroedAllocator() = default;
    template <typename U> ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) {
            return static_cast<T*>(p);
        }
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    // Made without a value: the zero bytes calloc gave are the element (objects of trivial
    // types begin in allocated storage as its bytes are).
    template <typename U> void construct(U*) noexcept {}
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    template <typename U> bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

// The canvas's pixels, one palette index each, row by row.
using CanvasPixels = std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>>;

// Everything a host needs to show the display: the mode, the text cells or the canvas pixels
// with their text grid and the list of what was drawn on them, the palette and the cursor.
struct Frame {
    DisplayMode mode = DisplayMode::Text;
    std::array<TextCell, TextColumns * TextRows> text{};
    CanvasPixels pixels = CanvasPixels(CanvasWidth * CanvasHeight);
    std::array<GlyphCell, CanvasColumns * CanvasRows> glyphs{};
    DisplayList drawing;
    Palette palette = defaultPalette();
    Cursor cursor;

    TextCell& cell(int row, int column) { return text[(row - 1) * TextColumns + (column - 1)]; }
    const TextCell& cell(int row, int column) const {
        return text[(row - 1) * TextColumns + (column - 1)];
    }
    std::uint8_t& pixel(int x, int y) { return pixels[y * CanvasWidth + x]; }
    std::uint8_t pixel(int x, int y) const { return pixels[y * CanvasWidth + x]; }
    GlyphCell& glyph(int row, int column) {
        return glyphs[(row - 1) * CanvasColumns + (column - 1)];
    }
    const GlyphCell& glyph(int row, int column) const {
        return glyphs[(row - 1) * CanvasColumns + (column - 1)];
    }
};

// Copies into `to` the part of `from` that its mode shows: the mode, the cursor, the palette,
// and the text cells or the canvas with its text grid and display list; the rest of `to` keeps what
// it held. Hosts keep their last frame so: the text screen is presented after every operation, and
// copying the canvas each time would dominate long runs.
void copyShownPart(Frame& to, const Frame& from);

} // namespace molveran
