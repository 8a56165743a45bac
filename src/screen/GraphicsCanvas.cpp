#include "screen/GraphicsCanvas.h"

namespace molveran {

GraphicsCanvas::GraphicsCanvas(TextScreen& screen) : screen_(screen) {}

void GraphicsCanvas::enterGraphicsMode() {
    clear();
    screen_.frame().palette = defaultPalette();
    foregroundColor_ = 15;
    drawingColor_ = 15;
    screen_.showGraphics(*this);
}

void GraphicsCanvas::setForegroundColor(int colour) { foregroundColor_ = colour; }
void GraphicsCanvas::drawBox(Point, Point, std::optional<int>) {}
void GraphicsCanvas::floodFill(Point, int, int) {}
void GraphicsCanvas::plotPoint(Point) {}
void GraphicsCanvas::drawCircle(Point, float, std::optional<int>) {}
void GraphicsCanvas::drawPath(std::string_view) {}
void GraphicsCanvas::putChar(int row, int column, std::uint8_t ch) {
    screen_.frame().glyph(row, column) = {ch, static_cast<std::uint8_t>(foregroundColor_)};
    screen_.touch();
}
void GraphicsCanvas::scrollUp(int) {}
void GraphicsCanvas::clear() {
    auto& f = screen_.frame();
    std::fill(f.pixels.begin(), f.pixels.end(), 0);
    f.glyphs.fill({});
    pen_ = {320, 240};
    drawingColor_ = foregroundColor_;
    screen_.touch();
}
void GraphicsCanvas::setPixel(int, int, int) {}
void GraphicsCanvas::stroke(Point, Point, int) {}

} // namespace molveran
