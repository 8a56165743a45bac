/*
 * Draws the waveforms of a run into an image of palette indices, pixel by pixel. plotWaveforms
 * first settles the frame, with margins that depend on the title and legend and a voltage range
 * taken from the samples in the window; then it draws the grid, labels, traces, period mark and
 * legend, later strokes covering earlier ones. PlotFrame turns seconds and volts into pixels, so
 * its edges and ranges must be filled in before anything is placed with it. Canvas does the
 * drawing and holds the clip state, which is on only while the traces are drawn. plotWindow
 * chooses the stretch of time to show.
 */
#include "simulate/WaveformPlot.h"

#include "platform/Cp437.h"
#include "platform/Utf8.h"
#include "platform/image/Font8x16.h"
#include "simulate/Verdict.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace molveran {

namespace {

constexpr int glyphWidth = 8;
constexpr int glyphHeight = 16;

// Draws into an image that it refers to but does not own, so the image must outlive it and have
// its size and pixels set before the first stroke.
class Canvas {
public:
    explicit Canvas(IndexedImage& image) : image_(image) {}

    // Pixels lie row by row from the top left: in an image 800 wide, (10, 2) is index 1610. Points
    // outside the image are dropped, so callers may draw past an edge.
    void set(int x, int y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < image_.width && y < image_.height) {
            image_.pixels[static_cast<std::size_t>(y * image_.width + x)] = colour;
        }
    }

    // All four edges belong to the area that can still be drawn on. The clip affects what goes
    // through plot, which means lines; text writes through set and ignores it.
    void clip(int left, int top, int right, int bottom) {
        clip_ = {left, top, right, bottom};
        clipped_ = true;
    }
    void unclip() { clipped_ = false; }

    void plot(int x, int y, std::uint8_t colour) {
        if (clipped_ && (x < clip_[0] || y < clip_[1] || x > clip_[2] || y > clip_[3])) {
            return;
        }
        set(x, y, colour);
    }

    // A straight line, `thickness` pixels high where it runs flat.
    void line(int x0, int y0, int x1, int y1, std::uint8_t colour, int thickness = 1) {
        // Bresenham's line in whole numbers, for all directions. dy is kept negative so that one
        // error term serves both axes, and both end points are drawn.
        const int dx = std::abs(x1 - x0);
        const int dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1;
        const int sy = y0 < y1 ? 1 : -1;
        int error = dx + dy;
        while (true) {
            for (int t = 0; t < thickness; ++t) {
                plot(x0, y0 + t, colour);
                // The extra pixels go to the right as well as down, because pixels added below a
                // steep line would fall on the line itself and leave it thin.
                if (t > 0) {
                    plot(x0 + t, y0, colour);
                }
            }
            if (x0 == x1 && y0 == y1) {
                break;
            }
            // The doubled error is taken once, before either step changes it, so one pass can move
            // along both axes. From (0, 0) to (3, 1) the error starts at 2 and the pixels are (0,
            // 0), (1, 0), (2, 1) and (3, 1).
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

    void dashedVertical(int x, int top, int bottom, std::uint8_t colour) {
        for (int y = top; y <= bottom; ++y) {
            // Five pixels drawn and three left out, counted from the top of the line.
            if ((y - top) % 8 < 5) {
                plot(x, y, colour);
            }
        }
    }

    // UTF-8 text in the 8 x 16 font from (x, y) at its top left; characters without a code
    // page 437 glyph show as "?".
    void text(int x, int y, std::string_view utf8, std::uint8_t colour) {
        for (std::uint8_t code : codes(utf8)) {
            const Glyph8x16& g = glyph(code);
            for (int row = 0; row < glyphHeight; ++row) {
                for (int column = 0; column < glyphWidth; ++column) {
                    // The highest bit of a row is its leftmost pixel. Bits that are not set draw
                    // nothing, so the text leaves what is behind it visible.
                    if (g[static_cast<std::size_t>(row)] & (0x80 >> column)) {
                        set(x + column, y + row, colour);
                    }
                }
            }
            x += glyphWidth;
        }
    }

    // Counts characters, not bytes: "µs" takes three bytes in UTF-8 but is 16 pixels wide. Centred
    // and right-aligned labels depend on this.
    static int textWidth(std::string_view utf8) {
        return static_cast<int>(codes(utf8).size()) * glyphWidth;
    }

private:
    static std::vector<std::uint8_t> codes(std::string_view utf8) {
        std::vector<std::uint8_t> out;
        // The loop ends only if takeUtf8 shortens the view on every call, also when it finds no
        // valid character and a "?" is stored.
        while (!utf8.empty()) {
            std::optional<char32_t> code = takeUtf8(utf8);
            out.push_back(code ? unicodeToCp437(*code).value_or('?') : '?');
        }
        return out;
    }

    IndexedImage& image_;
    std::array<int, 4> clip_{};
    bool clipped_ = false;
};

// A step of 1, 2 or 5 times a power of ten that cuts the span into at most `most` parts.
double niceStep(double span, int most) {
    // The span must be above zero for the logarithm. A span of 5.6 in 8 parts gives 0.7, whose
    // power of ten is 0.1; 0.1, 0.2 and 0.5 are too small, so the step is 1.
    const double raw = span / most;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= raw) {
            return m * power;
        }
    }
    return 10 * power;
}

std::string number(double value, double step) {
    // As many decimals as the step needs.
    int decimals = std::max(0, static_cast<int>(std::ceil(-std::log10(step) - 1e-9)));
    char text[32];
    // A value that should be zero can be off by a rounding error after repeated adding; it is
    // printed as zero so that no "-0.0" appears.
    std::snprintf(text, sizeof text, "%.*f", decimals, std::abs(value) < step / 1e6 ? 0.0 : value);
    return text;
}

struct TimeUnit {
    double scale;
    const char* name;
};

TimeUnit timeUnit(double span) {
    if (span >= 2) {
        return {1, "s"};
    }
    if (span >= 2e-3) {
        return {1e3, "ms"};
    }
    if (span >= 2e-6) {
        return {1e6, "µs"};
    }
    return {1e9, "ns"};
}

} // namespace

// With the area from 80 to 776 and a window of 0 to 0.2 s, 0.05 s lies at 80 + 0.25 * 696 = 254.
// Times outside the window give pixels outside the area, and the window must not be empty.
int PlotFrame::x(double seconds) const {
    return left + static_cast<int>(std::lround((seconds - fromSeconds) / (toSeconds - fromSeconds) *
                                               (right - left)));
}

// Rows count downwards in the image, so a higher voltage is subtracted from the bottom edge.
int PlotFrame::y(double volts) const {
    return bottom - static_cast<int>(
                        std::lround((volts - lowVolts) / (highVolts - lowVolts) * (bottom - top)));
}

PlotWindow plotWindow(const Oscillation& oscillation, double hertz) {
    if (oscillation.behaviour != Behaviour::NoOscillation && oscillation.q2On.size() >= 2 &&
        oscillation.frequency()) {
        const double period = 1 / *oscillation.frequency();
        // Half a period of lead puts the first turn-on inside the window, with room for a second
        // one to mark the period. At 20 Hz with a first turn-on at 1 s, the window runs from 0.975
        // to 1.125 s.
        const double start = oscillation.q2On.front() - period / 2;
        return {start, start + 3 * period};
    }
    // Four periods of the designed frequency, which must not be zero: 0 to 0.2 s for 20 Hz.
    return {0, 4 / hertz};
}

WaveformPlot plotWaveforms(const Traces& traces, const Oscillation& oscillation,
                           const PlotWindow& window, const std::string& title, int width) {
    const int imageWidth = std::max(width, smallestPlotWidth);
    // The default 800 pixels give a height of 520; 480 would give 312 and is raised to 400.
    const int imageHeight = std::max(imageWidth * 13 / 20, 400);
    WaveformPlot plot;
    IndexedImage& image = plot.image;
    image.width = imageWidth;
    image.height = imageHeight;
    image.pixels.assign(static_cast<std::size_t>(imageWidth * imageHeight), PlotBackground);
    // The order must follow PlotColour, whose values are the indices stored in the pixels.
    image.palette = {
        {255, 255, 255}, // background
        {0, 0, 0},       // ink
        {221, 221, 221}, // grid
        {0, 90, 200},    // Out #1
        {210, 40, 30},   // Out #2
        {20, 150, 60},   // Q1's base
        {120, 60, 150},  // the period
    };
    Canvas canvas(image);

    PlotFrame& f = plot.frame;
    std::vector<std::string> titleLines;
    // Because the loop also runs with start at the end of the text, an empty title still gives one
    // empty line, and so does a line end that closes the title.
    for (std::size_t start = 0; start <= title.size();) {
        std::size_t end = title.find('\n', start);
        if (end == std::string::npos) {
            end = title.size();
        }
        titleLines.push_back(title.substr(start, end - start));
        start = end + 1;
    }
    // The left margin leaves room for the voltage labels. The top moves down with the title: two
    // lines give 58 + 36 = 94.
    f.left = 80;
    // The title, the period's label and mark, then the plot area.
    f.top = 58 + 18 * static_cast<int>(titleLines.size());
    f.right = imageWidth - 24;

    // The legend, under the time axis, in as many lines as the width needs.
    struct Entry {
        const char* name;
        std::uint8_t colour;
        int x = 0;
        int line = 0;
    };
    Entry entries[] = {{"Out #1 (Q2 collector)", PlotOut1},
                       {"Out #2 (Q1 collector)", PlotOut2},
                       {"Q1 base", PlotBase1}};
    int legendLines = 1;
    for (int x = f.left; Entry & e : entries) {
        const int entryWidth = 32 + Canvas::textWidth(e.name);
        // An entry that does not fit moves to the next line, unless it is already first there. The
        // first two entries are 200 pixels wide each: at 800 pixels all three fit on one line, at
        // 480 the second starts a new line and the third follows it.
        if (x > f.left && x + entryWidth > f.right) {
            x = f.left;
            ++legendLines;
        }
        e.x = x;
        e.line = legendLines - 1;
        x += entryWidth + 32;
    }
    // Can be set only once the legend's lines are counted. The 78 and 22 go with the offsets used
    // to draw the legend at the end; change them together.
    f.bottom = imageHeight - 78 - 22 * legendLines;
    f.fromSeconds = window.from;
    f.toSeconds = window.to;

    // The voltage range: every trace inside the window, ground and the supply.
    double low = 0;
    double high = 0;
    const std::vector<const std::vector<double>*> shown = {&traces.base1, &traces.out2,
                                                           &traces.out1};
    for (std::size_t i = 0; i < traces.time.size(); ++i) {
        if (traces.time[i] < window.from || traces.time[i] > window.to) {
            continue;
        }
        for (const std::vector<double>* v : shown) {
            low = std::min(low, (*v)[i]);
            high = std::max(high, (*v)[i]);
        }
    }
    // Flat traces would give a span of zero, which niceStep cannot take, and a division by zero in
    // PlotFrame::y.
    if (high - low < 1e-3) {
        high = low + 1;
    }
    // Both ends are widened to whole steps so that the edges fall on grid lines: -5.2 to 6 V gives
    // a step of 2 and a range of -6 to 6.
    const double voltStep = niceStep(high - low, 8);
    f.lowVolts = std::floor(low / voltStep) * voltStep;
    f.highVolts = std::ceil(high / voltStep) * voltStep;

    // Grid and ticks.
    for (double v = f.lowVolts; v <= f.highVolts + voltStep / 2; v += voltStep) {
        const int y = f.y(v);
        canvas.line(f.left, y, f.right, y, std::abs(v) < voltStep / 2 ? PlotInk : PlotGrid);
        const std::string label = number(v, voltStep);
        canvas.text(f.left - 8 - Canvas::textWidth(label), y - glyphHeight / 2, label, PlotInk);
    }
    const TimeUnit unit = timeUnit(window.to - window.from);
    const double span = (window.to - window.from) * unit.scale;
    const double timeStep = niceStep(span, 8);
    // Ticks are whole multiples of the step in the axis unit, not offsets from the window's start.
    // A window of 975 to 1125 ms has a step of 20 and its first tick at 980.
    const double firstTick = std::ceil(window.from * unit.scale / timeStep) * timeStep;
    for (double t = firstTick; t <= window.to * unit.scale + timeStep * 1e-6; t += timeStep) {
        const int x = f.x(t / unit.scale);
        canvas.line(x, f.top, x, f.bottom, PlotGrid);
        canvas.line(x, f.bottom, x, f.bottom + 4, PlotInk);
        const std::string label = number(t, timeStep);
        canvas.text(x - Canvas::textWidth(label) / 2, f.bottom + 8, label, PlotInk);
    }
    // The border comes after the grid so that it covers the grid lines on the edges.
    canvas.line(f.left, f.top, f.left, f.bottom, PlotInk);
    canvas.line(f.left, f.bottom, f.right, f.bottom, PlotInk);
    canvas.line(f.left, f.top, f.right, f.top, PlotInk);
    canvas.line(f.right, f.top, f.right, f.bottom, PlotInk);

    const std::string timeLabel =
        std::string("time since the supply was switched on (") + unit.name + ")";
    canvas.text((f.left + f.right - Canvas::textWidth(timeLabel)) / 2, f.bottom + 30, timeLabel,
                PlotInk);
    canvas.text(f.left - 8 - Canvas::textWidth("volts"), f.top - 22, "volts", PlotInk);
    for (std::size_t i = 0; i < titleLines.size(); ++i) {
        canvas.text(f.left, 6 + 18 * static_cast<int>(i), titleLines[i], PlotInk);
    }

    // The traces, clipped to the plot area.
    canvas.clip(f.left + 1, f.top + 1, f.right - 1, f.bottom - 1);
    // Joins successive samples by straight lines. Samples come at uneven times, so the slope
    // between two of them matters at the window's edges too.
    auto trace = [&](const std::vector<double>& v, std::uint8_t colour) {
        bool started = false;
        int px = 0;
        int py = 0;
        for (std::size_t i = 0; i < traces.time.size(); ++i) {
            const double t = traces.time[i];
            // The last sample before the window is kept, so that the trace enters from the left
            // edge and not from the first sample inside. The clip cuts off the part outside.
            if (t < window.from &&
                (i + 1 >= traces.time.size() || traces.time[i + 1] < window.from)) {
                continue;
            }
            const int x = f.x(t);
            const int y = f.y(v[i]);
            if (started) {
                canvas.line(px, py, x, y, colour, 2);
            }
            started = true;
            px = x;
            py = y;
            // Tested after the line is drawn, so the first sample past the window still carries
            // the trace to the right edge.
            if (t > window.to) {
                break;
            }
        }
    };
    trace(traces.base1, PlotBase1);
    trace(traces.out2, PlotOut2);
    trace(traces.out1, PlotOut1);

    // The measured period, between two turn-ons of Q2 inside the window.
    std::vector<double> inside;
    for (double t : oscillation.q2On) {
        if (t >= window.from && t <= window.to) {
            inside.push_back(t);
        }
    }
    // The mark reaches above the plot area, where the clip would drop it.
    canvas.unclip();
    // Marked above the plot area, so that nothing covers a trace.
    if (oscillation.behaviour != Behaviour::NoOscillation && inside.size() >= 2) {
        const int x0 = f.x(inside[0]);
        const int x1 = f.x(inside[1]);
        const int y = f.top - 8;
        canvas.dashedVertical(x0, y, f.bottom - 1, PlotMark);
        canvas.dashedVertical(x1, y, f.bottom - 1, PlotMark);
        canvas.line(x0, y, x1, y, PlotMark);
        // Arrowheads at both ends, built from columns 3 to 9 pixels high that grow away from the
        // tip.
        for (int d = 1; d <= 4; ++d) {
            canvas.line(x0 + d, y - d, x0 + d, y + d, PlotMark);
            canvas.line(x1 - d, y - d, x1 - d, y + d, PlotMark);
        }
        // The period between these two turn-ons, not the run's measured frequency, so the label
        // matches the distance marked.
        const double period = inside[1] - inside[0];
        char value[32];
        std::snprintf(value, sizeof value, "%.4g", period * unit.scale);
        const std::string label = std::string("period ") + value + " " + unit.name + " (" +
                                  frequencyText(1 / period) + ")";
        int lx = (x0 + x1 - Canvas::textWidth(label)) / 2;
        // Keeps the label inside the plot area when the mark is near an edge. std::clamp needs its
        // lower limit not above the upper one, so the label must fit: at 480 pixels there is room
        // for 46 characters.
        lx = std::clamp(lx, f.left + 4, f.right - 4 - Canvas::textWidth(label));
        canvas.text(lx, y - 20, label, PlotMark);
    }

    for (const Entry& e : entries) {
        // 62 pixels down clears the tick labels at 8 and the time label at 30. The colour sample
        // is 24 pixels long and centred on the height of its text.
        const int y = f.bottom + 62 + 22 * e.line;
        canvas.line(e.x, y + 8, e.x + 24, y + 8, e.colour, 3);
        canvas.text(e.x + 32, y, e.name, PlotInk);
    }
    return plot;
}

} // namespace molveran
