/*
 * Paints shapes, path strings and text characters into the frame that TextScreen hands out. Each
 * drawing operation checks its arguments before it changes anything, so a rejected call leaves
 * pixels, pen and display list as they were. The pen and the drawing colour link the operations:
 * box, fill, point and circle set both, and drawPath starts from them. Once enterGraphicsMode has
 * passed the canvas to TextScreen, text arrives through putChar, scrollUp and clear. Shapes blank
 * the glyph cells they paint over, while putChar fills its cell in.
 */
#include "screen/GraphicsCanvas.h"

#include "platform/image/Font8x16.h"
#include "screen/MidpointCircle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace molveran {

namespace {

constexpr Point screenCentre{320, 240};
constexpr int maxColour = 15;
constexpr int maxCountDigits = 5;

bool onScreen(int x, int y) {
    return x >= 0 && x < CanvasWidth && y >= 0 && y < CanvasHeight;
}

// Takes a wide integer so that drawPath can test a sum before it is narrowed to a pen coordinate.
bool fitsCoordinate(long long v) {
    return v >= std::numeric_limits<std::int16_t>::min() &&
           v <= std::numeric_limits<std::int16_t>::max();
}

// The unit step of a movement letter of a drawing command string.
std::optional<Point> direction(char letter) {
    // y grows downwards, so U is -1. A diagonal step moves one pixel on both axes: E10 ends 10
    // right and 10 up.
    switch (letter) {
    case 'U':
    case 'u':
        return Point{0, -1};
    case 'D':
    case 'd':
        return Point{0, 1};
    case 'L':
    case 'l':
        return Point{-1, 0};
    case 'R':
    case 'r':
        return Point{1, 0};
    case 'E':
    case 'e':
        return Point{1, -1};
    case 'F':
    case 'f':
        return Point{1, 1};
    case 'G':
    case 'g':
        return Point{-1, 1};
    case 'H':
    case 'h':
        return Point{-1, -1};
    default:
        return std::nullopt;
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

GraphicsCanvas::GraphicsCanvas(TextScreen& screen) : screen_(screen) {}

// ---- State -------------------------------------------------------------------------------

void GraphicsCanvas::enterGraphicsMode() {
    // Must precede clear(), which copies the foreground colour into the drawing colour.
    foregroundColor_ = 15;
    clear();
    screen_.frame().palette = defaultPalette();
    screen_.showGraphics(*this);
}

// A colour above 15 is an error here, whereas drawnColour lowers it to 15. The drawing colour
// stays as it was, so a drawPath right after this call still uses the old one.
void GraphicsCanvas::setForegroundColor(int colour) {
    if (colour < 0 || colour > maxColour) {
        illegalCall();
    }
    foregroundColor_ = colour;
}

// ---- Drawing -----------------------------------------------------------------------------

void GraphicsCanvas::drawBox(Point corner1, Point corner2, std::optional<int> colour) {
    checkPoint(corner1);
    checkPoint(corner2);
    int c = drawnColour(colour);
    // The signs let the corners come in any order: from (638, 463) to (1, 18) sx is -1 and width
    // 637, and stroke paints 638 pixels. Equal corners give a single pixel.
    int sx = corner2.x >= corner1.x ? 1 : -1;
    int sy = corner2.y >= corner1.y ? 1 : -1;
    int width = std::abs(corner2.x - corner1.x);
    int height = std::abs(corner2.y - corner1.y);
    // The horizontal edges at y2 and y1, then the vertical edges at x2 and x1.
    stroke({corner1.x, corner2.y}, {sx, 0}, width, c);
    stroke({corner1.x, corner1.y}, {sx, 0}, width, c);
    stroke({corner2.x, corner1.y}, {0, sy}, height, c);
    stroke({corner1.x, corner1.y}, {0, sy}, height, c);
    record(drawn::Box{corner1, corner2, static_cast<std::uint8_t>(c)});
    pen_ = corner2;
    drawingColor_ = c;
    screen_.touch();
}

void GraphicsCanvas::floodFill(Point start, int paintColour, int borderColour) {
    checkPoint(start);
    int paint = drawnColour(paintColour);
    int border = drawnColour(borderColour);
    // Pen, drawing colour and display list are updated before the test for an off-screen start, so
    // such a fill still counts as a drawing step although it paints nothing.
    pen_ = start;
    drawingColor_ = paint;
    record(drawn::Fill{start, static_cast<std::uint8_t>(paint), static_cast<std::uint8_t>(border)});
    if (!onScreen(start.x, start.y)) {
        return;
    }
    Frame& frame = screen_.frame();
    // A run covers left up to but not including right. With cells 8 pixels wide, a run from 6 to
    // 17 blanks the cells at columns 1 to 3.
    for (const RegionFill::Run& run :
         fill_.fill(frame.pixels, CanvasWidth, CanvasHeight, start.x, start.y,
                    static_cast<std::uint8_t>(paint), static_cast<std::uint8_t>(border))) {
        // The cells painted no longer show only their printed characters.
        for (int column = run.left / CellWidth; column <= (run.right - 1) / CellWidth; ++column) {
            frame.glyph(run.y / CellHeight + 1, column + 1) = GlyphCell{};
        }
    }
    screen_.touch();
}

void GraphicsCanvas::plotPoint(Point p) {
    checkPoint(p);
    // Uses the foreground colour and makes it the drawing colour, so a drawPath that follows
    // continues from this point in the foreground colour.
    setPixel(p.x, p.y, foregroundColor_);
    record(drawn::Dot{p, static_cast<std::uint8_t>(foregroundColor_)});
    pen_ = p;
    drawingColor_ = foregroundColor_;
    screen_.touch();
}

void GraphicsCanvas::drawCircle(Point centre, float radius, std::optional<int> colour) {
    checkPoint(centre);
    // The negated comparison also rejects NaN. From 32767.5 on, the radius would round to 32768,
    // past the 16-bit range.
    if (!(radius >= 0.0f) || radius >= 32767.5f) {
        illegalCall();
    }
    int c = drawnColour(colour);
    // Rounded half away from zero, as lround does: the sum is exact in double for every
    // radius a float holds below 32767.5, so its floor is the rounded radius.
    int r = static_cast<int>(static_cast<double>(radius) + 0.5);
    midpointCircle(r, [&](int x, int y) {
        // Swapping x and y gives the second octant, and the signs give the other six. On the axes
        // and diagonals some points coincide and are set again in the same colour; radius 0 sets
        // the centre alone.
        for (auto [dx, dy] : {Point{x, y}, Point{y, x}}) {
            setPixel(centre.x + dx, centre.y + dy, c);
            setPixel(centre.x - dx, centre.y + dy, c);
            setPixel(centre.x + dx, centre.y - dy, c);
            setPixel(centre.x - dx, centre.y - dy, c);
        }
    });
    record(drawn::Circle{centre, r, static_cast<std::uint8_t>(c)});
    pen_ = centre;
    drawingColor_ = c;
    screen_.touch();
}

void GraphicsCanvas::drawPath(std::string_view commands) {
    struct Move {
        Point step;
        int count;
    };
    // Read the whole string first, so that a string the mode cannot take draws nothing.
    std::vector<Move> moves;
    // The end point is followed in these copies while reading; the pen itself moves only in the
    // drawing loop below.
    long long x = pen_.x;
    long long y = pen_.y;
    std::size_t i = 0;
    bool mayEnd = false; // a semicolon may close the command just read
    while (i < commands.size()) {
        if (isBlank(commands[i])) {
            ++i;
            continue;
        }
        // Valid only after a command, with blanks allowed between. A leading or doubled semicolon
        // falls through to direction() and is rejected.
        if (commands[i] == ';' && mayEnd) {
            mayEnd = false;
            ++i;
            continue;
        }
        auto step = direction(commands[i]);
        if (!step) {
            illegalCall();
        }
        ++i;
        int count = 1;
        std::size_t digits = 0;
        while (i < commands.size() && isDigit(commands[i])) {
            // Leading zeros count as digits too. The limit keeps a count at 99999 or less, so it
            // cannot overflow an int.
            if (++digits > maxCountDigits) {
                illegalCall();
            }
            // The first digit replaces the default count of 1: "U20" goes from 1 to 2 to 20. "U0"
            // gives 0, which paints just the pen's pixel.
            count = (digits == 1 ? 0 : count * 10) + (commands[i] - '0');
            ++i;
        }
        mayEnd = true;
        x += static_cast<long long>(step->x) * count;
        y += static_cast<long long>(step->y) * count;
        // Tested after every command, so a chain that leaves the 16-bit range and returns is
        // rejected as well.
        if (!fitsCoordinate(x) || !fitsCoordinate(y)) {
            illegalCall();
        }
        moves.push_back({*step, count});
    }
    for (const Move& m : moves) {
        // Each stroke starts on the pen's own pixel, so consecutive strokes share their joint.
        stroke(pen_, m.step, m.count, drawingColor_);
        const Point to{pen_.x + m.step.x * m.count, pen_.y + m.step.y * m.count};
        record(drawn::Stroke{pen_, to, static_cast<std::uint8_t>(drawingColor_)});
        pen_ = to;
    }
    screen_.touch();
}

void GraphicsCanvas::stroke(Point from, Point step, int count, int colour) {
    // Both ends are included: a count of 20 paints 21 pixels, and a count of 0 paints one.
    for (int k = 0; k <= count; ++k) {
        setPixel(from.x + k * step.x, from.y + k * step.y, colour);
    }
}

void GraphicsCanvas::record(DrawnItem item) {
    screen_.frame().drawing.push_back(item);
}

void GraphicsCanvas::setPixel(int x, int y, int colour) {
    if (!onScreen(x, y)) {
        return;
    }
    Frame& f = screen_.frame();
    f.pixel(x, y) = static_cast<std::uint8_t>(colour);
    // The cell no longer shows only its printed character.
    f.glyph(y / CellHeight + 1, x / CellWidth + 1) = GlyphCell{};
}

int GraphicsCanvas::drawnColour(std::optional<int> colour) {
    if (!colour) {
        return foregroundColor_;
    }
    // No colour means the foreground colour. The result is within 0 to 15, so the callers' casts
    // to a byte lose nothing.
    if (*colour < 0) {
        illegalCall();
    }
    return std::min(*colour, maxColour);
}

void GraphicsCanvas::checkPoint(Point p) {
    if (!fitsCoordinate(p.x) || !fitsCoordinate(p.y)) {
        illegalCall();
    }
}

void GraphicsCanvas::illegalCall(SourceSite where) {
    screen_.fatalError("Illegal function call", where);
}

// ---- The text grid -----------------------------------------------------------------------

void GraphicsCanvas::putChar(int row, int column, std::uint8_t ch) {
    // Row and column count from 1 and must lie on the grid, as nothing clips here. Pixels are
    // written directly because setPixel would blank the glyph cell. Unset bits paint colour 0, so
    // the cell's old content disappears; bit 7 is the leftmost pixel. Pen and drawing colour stay
    // unchanged.
    Frame& f = screen_.frame();
    const Glyph8x16& g = glyph(ch);
    int x0 = (column - 1) * CellWidth;
    int y0 = (row - 1) * CellHeight;
    auto fg = static_cast<std::uint8_t>(foregroundColor_);
    for (int dy = 0; dy < CellHeight; ++dy) {
        for (int dx = 0; dx < CellWidth; ++dx) {
            f.pixel(x0 + dx, y0 + dy) = ((g[dy] >> (7 - dx)) & 1) ? fg : 0;
        }
    }
    f.glyph(row, column) = GlyphCell{ch, fg};
    record(drawn::Text{row, column, ch, fg});
    screen_.touch();
}

void GraphicsCanvas::scrollUp(int lastRow) {
    // The pixels and the printed characters of rows 2 to lastRow move up one text row; lastRow
    // becomes background.
    Frame& f = screen_.frame();
    auto rowStart = [](int row) {
        return static_cast<std::ptrdiff_t>(row - 1) * CellHeight * CanvasWidth;
    };
    // The target starts before the source, so a forward copy is correct although they overlap. For
    // lastRow 30, 29 text rows move and the last 10240 pixels are cleared; for lastRow 1 nothing
    // moves and row 1 is cleared.
    std::copy(f.pixels.begin() + rowStart(2), f.pixels.begin() + rowStart(lastRow + 1),
              f.pixels.begin());
    std::fill(f.pixels.begin() + rowStart(lastRow), f.pixels.begin() + rowStart(lastRow + 1), 0);
    std::copy(f.glyphs.begin() + CanvasColumns, f.glyphs.begin() + lastRow * CanvasColumns,
              f.glyphs.begin());
    std::fill_n(f.glyphs.begin() + (lastRow - 1) * CanvasColumns, CanvasColumns, GlyphCell{});
    // Earlier items keep their positions from before the scroll, so a replay must run the list in
    // order.
    record(drawn::Scroll{lastRow});
    screen_.touch();
}

void GraphicsCanvas::clear() {
    Frame& f = screen_.frame();
    std::fill(f.pixels.begin(), f.pixels.end(), 0);
    f.glyphs.fill({});
    // The list restarts with the blank pixels, since it describes only what was drawn on top of
    // them.
    f.drawing.clear();
    pen_ = screenCentre;
    drawingColor_ = foregroundColor_;
    screen_.touch();
}

} // namespace molveran
