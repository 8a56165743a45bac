#pragma once

#include "platform/image/IndexedImage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

// Drawing on an indexed image, for the checker's plots: pixels, lines, dashes and text in the
// 8 x 16 font.
constexpr int glyphWidth = 8;
constexpr int glyphHeight = 16;

class Canvas {
public:
    explicit Canvas(IndexedImage& image) : image_(image) {}

    void set(int x, int y, std::uint8_t colour);
    // Only inside the rectangle (edges included) until unclip().
    void clip(int left, int top, int right, int bottom);
    void unclip() { clipped_ = false; }
    void plot(int x, int y, std::uint8_t colour);
    // A straight line, `thickness` pixels high where it runs flat.
    void line(int x0, int y0, int x1, int y1, std::uint8_t colour, int thickness = 1);
    void dashedVertical(int x, int top, int bottom, std::uint8_t colour);
    // A filled rectangle, edges included.
    void box(int left, int top, int right, int bottom, std::uint8_t colour);
    // UTF-8 text in the 8 x 16 font from (x, y) at its top left; characters without a code
    // page 437 glyph show as "?".
    void text(int x, int y, std::string_view utf8, std::uint8_t colour);
    static int textWidth(std::string_view utf8);

private:
    static std::vector<std::uint8_t> codes(std::string_view utf8);

    IndexedImage& image_;
    std::array<int, 4> clip_{};
    bool clipped_ = false;
};

// A plot's title as the lines it is drawn in, split at its line ends: a title that ends with
// one ends with an empty line, the empty title is one empty line.
std::vector<std::string> titleLines(std::string_view title);

// A step of 1, 2 or 5 times a power of ten that cuts the span into at most `most` parts.
double niceStep(double span, int most);

// A value with as many decimals as the step needs.
std::string number(double value, double step);

} // namespace molveran
