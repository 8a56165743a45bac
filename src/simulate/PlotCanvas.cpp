/*
 * Draws shapes and text into the pixels of an indexed image, and works out the steps and labels of
 * a scale. Lines, dashes and boxes pass through plot(), which applies the clip rectangle, and then
 * set(), which drops what lies outside the image. Text goes straight to set(), so the clip does
 * not cut it.
 */
#include "simulate/PlotCanvas.h"

#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "platform/image/Font8x16.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace molveran {

void Canvas::set(int x, int y, std::uint8_t colour) {
    if (x >= 0 && y >= 0 && x < image_.width && y < image_.height) {
        image_.pixels[static_cast<std::size_t>(y * image_.width + x)] = colour;
    }
}

void Canvas::clip(int left, int top, int right, int bottom) {
    clip_ = {left, top, right, bottom};
    clipped_ = true;
}

void Canvas::plot(int x, int y, std::uint8_t colour) {
    if (clipped_ && (x < clip_[0] || y < clip_[1] || x > clip_[2] || y > clip_[3])) {
        return;
    }
    set(x, y, colour);
}

// Bresenham's algorithm for every direction, with dy kept negative. From (0, 0) to (3, 1) the
// error starts at 3 - 1 = 2 and the points are (0, 0), (1, 0), (2, 1), (3, 1).
void Canvas::line(int x0, int y0, int x1, int y1, std::uint8_t colour, int thickness) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int error = dx + dy;
    while (true) {
        for (int t = 0; t < thickness; ++t) {
            plot(x0, y0 + t, colour);
            if (t > 0) {
                plot(x0 + t, y0, colour);
            }
        }
        if (x0 == x1 && y0 == y1) {
            break;
        }
        // Taken once for both tests, so that one pass can step in x and y together.
        const int e2 = 2 * error;
        if (e2 >= dy) {
            error += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

void Canvas::dashedVertical(int x, int top, int bottom, std::uint8_t colour) {
    for (int y = top; y <= bottom; ++y) {
        // Five pixels on and three off, counted from the top: from 10, rows 10 to 14 are drawn and
        // 15 to 17 left.
        if ((y - top) % 8 < 5) {
            plot(x, y, colour);
        }
    }
}

void Canvas::box(int left, int top, int right, int bottom, std::uint8_t colour) {
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            plot(x, y, colour);
        }
    }
}

void Canvas::text(int x, int y, std::string_view utf8, std::uint8_t colour) {
    for (std::uint8_t code : codes(utf8)) {
        const Glyph8x16& g = glyph(code);
        for (int row = 0; row < glyphHeight; ++row) {
            for (int column = 0; column < glyphWidth; ++column) {
                // The highest bit is the leftmost column; clear bits leave the background as it
                // was.
                if (g[static_cast<std::size_t>(row)] & (0x80 >> column)) {
                    set(x + column, y + row, colour);
                }
            }
        }
        x += glyphWidth;
    }
}

int Canvas::textWidth(std::string_view utf8) {
    return static_cast<int>(codes(utf8).size()) * glyphWidth;
}

std::vector<std::uint8_t> Canvas::codes(std::string_view utf8) {
    std::vector<std::uint8_t> out;
    while (!utf8.empty()) {
        std::optional<char32_t> code = takeUtf8(utf8);
        out.push_back(code ? unicodeToCp437(*code).value_or('?') : '?');
    }
    return out;
}

std::vector<std::string> titleLines(std::string_view title) {
    std::vector<std::string> lines;
    // `<=` gives the empty last line: "a\n" yields "a", then start equals the size and yields "".
    for (std::size_t start = 0; start <= title.size();) {
        std::size_t end = title.find('\n', start);
        if (end == std::string_view::npos) {
            end = title.size();
        }
        lines.emplace_back(title.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The span and `most` must be positive for the logarithm. A span of 7 in at most 4 parts gives raw
// 1.75 and power 1, so the step is 2.
double niceStep(double span, int most) {
    const double raw = span / most;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    return 10 * power;
}

// A step of 0.05 needs 2 decimals (1.30 rounded up), a step of 5 none. The 1e-9 keeps rounding in
// the logarithm from adding a decimal.
std::string number(double value, double step) {
    // As many decimals as the step needs.
    int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    char text[32];
    // A value that is tiny beside the step prints as plain zero, where -1e-17 would show as
    // "-0.0".
    std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value) < step / 1e6 ? 0.0 : value);
    return text;
}

} // namespace molveran
