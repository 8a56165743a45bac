#pragma once

#include "screen/TextScreen.h"
#include "screen/TextSurface.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace molveran {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// The 640 x 480 16-colour graphics mode: pixels, palette, foreground and drawing colour, the
// pen, the drawing operations, and the 80 x 30 text grid on which TextScreen's engine prints.
class GraphicsCanvas : private TextSurface {
public:
    explicit GraphicsCanvas(TextScreen& screen);

    void enterGraphicsMode();
    void setForegroundColor(int colour);
    void drawBox(Point corner1, Point corner2, std::optional<int> colour = std::nullopt);
    void floodFill(Point start, int paintColour, int borderColour);
    void plotPoint(Point p);
    void drawCircle(Point centre, float radius, std::optional<int> colour = std::nullopt);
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

    void setPixel(int x, int y, int colour);
    void stroke(Point from, Point to, int colour);

    TextScreen& screen_;
    int foregroundColor_ = 15;
    int drawingColor_ = 15;
    Point pen_{320, 240};
};

} // namespace molveran
