#pragma once

#include "screen/RegionFill.h"
#include "screen/TextScreen.h"
#include "screen/TextSurface.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace molveran {

// The 640 x 480 16-colour graphics mode: pixels, palette, foreground and drawing colour, the
// pen, the drawing operations, and the 80 x 30 text grid on which TextScreen's engine prints.
//
// Coordinates are screen pixels, 16-bit signed values; pixels off the screen are skipped. A
// colour, coordinate or drawing command string that the mode cannot take ends the program with
// "Illegal function call".
//
// Beside the pixels, the frame keeps the display list of what was drawn since the canvas was
// last cleared (strokes, points, circles, boxes, fills, printed characters, scrolls), which
// replayed on a cleared canvas gives the same pixels.
class GraphicsCanvas : private TextSurface {
public:
    explicit GraphicsCanvas(TextScreen& screen);

    // Switches the display to the canvas: every pixel 0, the default palette, foreground and
    // drawing colour 15, the pen in the centre (320, 240), the text cursor at row 1, column 1.
    void enterGraphicsMode();
    // The colour of operations given no colour and of text printed from now on (0 to 15).
    void setForegroundColor(int colour);
    // The outline of the rectangle with these corners, in the colour (above 15: 15) or the
    // foreground colour. The pen goes to corner2.
    void drawBox(Point corner1, Point corner2, std::optional<int> colour = std::nullopt);
    // Paints the 4-connected region around start that pixels of the border colour bound (colours
    // above 15 count as 15). The pen goes to start; a start off the screen paints nothing.
    void floodFill(Point start, int paintColour, int borderColour);
    // Sets one pixel in the foreground colour and places the pen there.
    void plotPoint(Point p);
    // The midpoint circle of the rounded radius around centre, in the colour (above 15: 15) or
    // the foreground colour. The pen goes to the centre.
    void drawCircle(Point centre, float radius, std::optional<int> colour = std::nullopt);
    // Draws a chain of strokes from the pen in the drawing colour: commands U D L R E F G H
    // (either case), each with an optional count of one to five digits right after it (default
    // 1), separated by blanks or tabs; one semicolon may close a command. The pen follows, also
    // off the screen. Anything else in the string is rejected before anything is drawn.
    void drawPath(std::string_view commands);

    int foregroundColor() const { return foregroundColor_; }
    int drawingColor() const { return drawingColor_; }
    Point penPosition() const { return pen_; }
    std::uint8_t pixel(int x, int y) const { return screen_.frame().pixel(x, y); }

private:
    // The text grid.
    int rows() const override { return CanvasRows; }
    void putChar(int row, int column, std::uint8_t ch) override;
    void scrollUp(int lastRow) override;
    void clear() override;

    // Adds what was just drawn to the frame's display list.
    void record(DrawnItem item);
    void setPixel(int x, int y, int colour);
    // The pixels from + k * step for k = 0 to count.
    void stroke(Point from, Point step, int count, int colour);
    int drawnColour(std::optional<int> colour);
    void checkPoint(Point p);
    // The fatal error "Illegal function call", reported at the place of the failed check.
    [[noreturn]] void illegalCall(SourceSite where = SourceSite::current());

    TextScreen& screen_;
    int foregroundColor_ = 15;
    int drawingColor_ = 15;
    Point pen_{320, 240};
    RegionFill fill_;
};

} // namespace molveran
