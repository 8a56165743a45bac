/*
 * Draws a histogram of build frequencies into a palette image, going from layout to data to
 * pixels. The range shown is settled first and widened to whole tick steps; the local mappings xOf
 * and yOf then turn hertz and counts into pixels for what is drawn afterwards. Later drawing
 * covers earlier drawing, so the percentile shading goes down first, then the grid, the bars and
 * the dashed marks. The frequencies have to arrive in ascending order, because the range is read
 * from the first and last of them.
 */
#include "simulate/SpreadPlot.h"

#include "simulate/PlotCanvas.h"
#include "simulate/Verdict.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace molveran {

namespace {

// The values are written into the pixels as palette indices, so their order has to match the
// palette list in plotSpread.
enum SpreadColour : std::uint8_t {
    Background,
    Ink,
    Grid,
    Bar,
    Band,  // the 5th to 95th percentile
    Asked, // the frequency asked for
    Edge,  // 5 % either side of it
};

// The frequency's unit for the axis: Hz, kHz or MHz, from the largest shown.
struct Unit {
    double scale;
    const char* name;
};

Unit unitFor(double hertz) {
    if (hertz >= 1e6) {
        return {1e-6, "MHz"};
    }
    if (hertz >= 1e3) {
        return {1e-3, "kHz"};
    }
    return {1, "Hz"};
}

} // namespace

IndexedImage plotSpread(const SpreadResult& spread, double askedHertz, const std::string& title,
                        int width) {
    IndexedImage image;
    image.width = std::max(width, 480);
    image.height = std::max(image.width / 2, 320);
    image.pixels.assign(static_cast<std::size_t>(image.width * image.height), Background);
    image.palette = {
        {255, 255, 255}, // background
        {0, 0, 0},       // ink
        {221, 221, 221}, // grid
        {0, 90, 200},    // bars
        {214, 228, 246}, // the 5th to 95th percentile
        {210, 40, 30},   // the frequency asked for
        {110, 110, 110}, // 5 % either side of it
    };
    Canvas canvas(image);

    const std::vector<std::string> lines = titleLines(title);
    const int left = 64;
    const int right = image.width - 24;
    const int top = 30 + 18 * static_cast<int>(lines.size());
    const int bottom = image.height - 74;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        canvas.text(left, 6 + 18 * static_cast<int>(i), lines[i], Ink);
    }

    // The frequencies shown: every build's, and 15 % either side of the one asked for.
    double from = askedHertz * 0.85;
    double to = askedHertz * 1.15;
    // Without builds the range around the asked frequency stands alone: 1000 Hz gives 850 to 1150.
    if (!spread.frequencies.empty()) {
        from = std::min(from, spread.frequencies.front());
        to = std::max(to, spread.frequencies.back());
    }
    const Unit unit = unitFor(to);
    // The step is chosen in the axis unit, so that it is round in the labels, then turned back to
    // hertz, in which the range and ticks are kept.
    const double step = niceStep((to - from) * unit.scale, 8) / unit.scale;
    // Widening to whole steps puts a tick at both ends: with a step of 50 Hz, 870 to 1160 becomes
    // 850 to 1200.
    from = std::floor(from / step) * step;
    to = std::ceil(to / step) * step;
    auto xOf = [&](double hertz) {
        return left + static_cast<int>(std::lround((hertz - from) / (to - from) * (right - left)));
    };

    // Bars: 40 bands over the range.
    constexpr int bands = 40;
    std::vector<int> counts(bands, 0);
    for (double f : spread.frequencies) {
        // A frequency equal to the upper end computes to 40, one past the last band, and the clamp
        // puts it in band 39. Between 800 and 1200 Hz, 1000 Hz lands in band 20.
        const int band =
            std::clamp(static_cast<int>((f - from) / (to - from) * bands), 0, bands - 1);
        ++counts[static_cast<std::size_t>(band)];
    }
    // At least 1 even with no builds, since yOf divides by the top count derived from it.
    const int most = std::max(1, *std::max_element(counts.begin(), counts.end()));
    const double countStep = std::max(1.0, niceStep(most, 5));
    // Seven builds with a step of 2 give an axis up to 8, so the tallest bar stays inside the
    // frame.
    const double countTop = std::ceil(most / countStep) * countStep;
    auto yOf = [&](double count) {
        return bottom - static_cast<int>(std::lround(count / countTop * (bottom - top)));
    };

    if (spread.low && spread.high) {
        canvas.box(xOf(*spread.low), top + 1, xOf(*spread.high), bottom - 1, Band);
    }
    for (double c = 0; c <= countTop + countStep / 2; c += countStep) {
        const int y = yOf(c);
        canvas.line(left, y, right, y, c == 0 ? Ink : Grid);
        const std::string label = number(c, countStep);
        canvas.text(left - 8 - Canvas::textWidth(label), y - glyphHeight / 2, label, Ink);
    }
    // The half step of slack keeps the last tick when repeated adding leaves f slightly above the
    // end.
    for (double f = from; f <= to + step / 2; f += step) {
        const int x = xOf(f);
        canvas.line(x, bottom, x, bottom + 4, Ink);
        const std::string label = number(f * unit.scale, step * unit.scale);
        canvas.text(x - Canvas::textWidth(label) / 2, bottom + 8, label, Ink);
    }
    for (int b = 0; b < bands; ++b) {
        if (counts[static_cast<std::size_t>(b)] == 0) {
            continue;
        }
        const double bandFrom = from + (to - from) * b / bands;
        const double bandTo = from + (to - from) * (b + 1) / bands;
        // One pixel is taken off each side so that neighbouring bars stay apart.
        canvas.box(xOf(bandFrom) + 1, yOf(counts[static_cast<std::size_t>(b)]), xOf(bandTo) - 1,
                   bottom - 1, Bar);
    }
    canvas.dashedVertical(xOf(askedHertz), top, bottom, Asked);
    canvas.dashedVertical(xOf(askedHertz * 0.95), top, bottom, Edge);
    canvas.dashedVertical(xOf(askedHertz * 1.05), top, bottom, Edge);
    canvas.line(left, top, right, top, Ink);
    canvas.line(left, top, left, bottom, Ink);
    canvas.line(right, top, right, bottom, Ink);

    const std::string axis = std::string("frequency (") + unit.name + ")";
    canvas.text((left + right - Canvas::textWidth(axis)) / 2, bottom + 28, axis, Ink);
    const std::string legend = "dashed: " + frequencyText(askedHertz) +
                               " asked for, 5 % either side; shaded: 5th to 95th percentile";
    canvas.text(std::max(4, (left + right - Canvas::textWidth(legend)) / 2), bottom + 48, legend,
                Ink);
    canvas.text(left - 8 - Canvas::textWidth("builds"), top - 22, "builds", Ink);
    return image;
}

} // namespace molveran
