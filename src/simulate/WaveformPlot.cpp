/*
 * Draws the two outputs and one base voltage against time into a palette image, and returns it
 * with the frame that maps seconds and volts to pixels. plotWindow picks a stretch of time that
 * shows about three periods, and plotWaveforms draws that stretch. The frame has to be filled
 * completely, from title height, legend wrapping, window and voltage range, before its x and y are
 * used. Samples are expected in ascending time, with each trace as long as the time list.
 */
#include "simulate/WaveformPlot.h"

#include "simulate/PlotCanvas.h"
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

struct TimeUnit {
    double scale;
    const char* name;
};

// A unit is used from 2 of it upwards, so a span of 1.5 s is labelled as 1500 ms and short windows
// keep readable tick numbers.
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

// Linear and without clipping: times outside the window give pixels outside the plot area, which
// the trace drawing relies on. The window must not be empty, as its length is the divisor.
int PlotFrame::x(double seconds) const {
    return left + static_cast<int>(std::lround((seconds - fromSeconds) / (toSeconds - fromSeconds) *
                                               (right - left)));
}

// Subtracted from the bottom because pixel rows count downwards while volts count upwards.
int PlotFrame::y(double volts) const {
    return bottom - static_cast<int>(
                        std::lround((volts - lowVolts) / (highVolts - lowVolts) * (bottom - top)));
}

// Starting half a period before the first turn-on of Q2 keeps that edge clear of the frame. At 100
// Hz with a first turn-on at 0.2 s the window is 0.195 to 0.225 s, so steady turn-ons at 0.20,
// 0.21 and 0.22 s fall inside. Without a usable oscillation it shows the first four designed
// periods from switch-on.
PlotWindow plotWindow(const Oscillation& oscillation, double hertz) {
    if (oscillation.behaviour != Behaviour::NoOscillation && oscillation.q2On.size() >= 2 &&
        oscillation.frequency()) {
        const double period = 1 / *oscillation.frequency();
        const double start = oscillation.q2On.front() - period / 2;
        return {start, start + 3 * period};
    }
    return {0, 4 / hertz};
}

WaveformPlot plotWaveforms(const Traces& traces, const Oscillation& oscillation,
                           const PlotWindow& window, const std::string& title, int width) {
    const int imageWidth = std::max(width, smallestPlotWidth);
    const int imageHeight = std::max(imageWidth * 13 / 20, 400);
    WaveformPlot plot;
    IndexedImage& image = plot.image;
    image.width = imageWidth;
    image.height = imageHeight;
    image.pixels.assign(static_cast<std::size_t>(imageWidth * imageHeight), PlotBackground);
    // Pixels hold indices into this list, so each colour has to stay at the place its Plot
    // constant names.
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
    const std::vector<std::string> lines = titleLines(title);
    f.left = 80;
    // The title, the period's label and mark, then the plot area.
    f.top = 58 + 18 * static_cast<int>(lines.size());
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
    // The legend is laid out before anything is drawn because its line count sets the bottom of
    // the plot area. An entry takes 32 pixels for its colour sample and gap, plus its text.
    for (int x = f.left; Entry & e : entries) {
        const int entryWidth = 32 + Canvas::textWidth(e.name);
        // The first test keeps an entry wider than the whole line at the left edge, instead of
        // leaving an empty line before it.
        if (x > f.left && x + entryWidth > f.right) {
            x = f.left;
            ++legendLines;
        }
        e.x = x;
        e.line = legendLines - 1;
        x += entryWidth + 32;
    }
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
    // Flat traces at 0 V would give no range to divide by, so one volt is shown.
    if (high - low < 1e-3) {
        high = low + 1;
    }
    const double voltStep = niceStep(high - low, 8);
    f.lowVolts = std::floor(low / voltStep) * voltStep;
    f.highVolts = std::ceil(high / voltStep) * voltStep;

    // Grid and ticks.
    for (double v = f.lowVolts; v <= f.highVolts + voltStep / 2; v += voltStep) {
        const int y = f.y(v);
        // The zero line is found with a tolerance because v is built by repeated adding and may
        // miss 0 slightly.
        canvas.line(f.left, y, f.right, y, std::abs(v) < voltStep / 2 ? PlotInk : PlotGrid);
        const std::string label = number(v, voltStep);
        canvas.text(f.left - 8 - Canvas::textWidth(label), y - glyphHeight / 2, label, PlotInk);
    }
    const TimeUnit unit = timeUnit(window.to - window.from);
    const double span = (window.to - window.from) * unit.scale;
    const double timeStep = niceStep(span, 8);
    // Rounded up to the first multiple of the step inside the window: from 197 ms with a step of 5
    // ms, ticks begin at 200.
    const double firstTick = std::ceil(window.from * unit.scale / timeStep) * timeStep;
    // The slack is tiny, unlike the half step used for volts, because the window's end need not
    // lie on a step and a larger slack could put a tick beyond the frame.
    for (double t = firstTick; t <= window.to * unit.scale + timeStep * 1e-6; t += timeStep) {
        const int x = f.x(t / unit.scale);
        canvas.line(x, f.top, x, f.bottom, PlotGrid);
        canvas.line(x, f.bottom, x, f.bottom + 4, PlotInk);
        const std::string label = number(t, timeStep);
        canvas.text(x - Canvas::textWidth(label) / 2, f.bottom + 8, label, PlotInk);
    }
    canvas.line(f.left, f.top, f.left, f.bottom, PlotInk);
    canvas.line(f.left, f.bottom, f.right, f.bottom, PlotInk);
    canvas.line(f.left, f.top, f.right, f.top, PlotInk);
    canvas.line(f.right, f.top, f.right, f.bottom, PlotInk);

    const std::string timeLabel =
        std::string("time since the supply was switched on (") + unit.name + ")";
    canvas.text((f.left + f.right - Canvas::textWidth(timeLabel)) / 2, f.bottom + 30, timeLabel,
                PlotInk);
    canvas.text(f.left - 8 - Canvas::textWidth("volts"), f.top - 22, "volts", PlotInk);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        canvas.text(f.left, 6 + 18 * static_cast<int>(i), lines[i], PlotInk);
    }

    // The traces, clipped to the plot area.
    canvas.clip(f.left + 1, f.top + 1, f.right - 1, f.bottom - 1);
    auto trace = [&](const std::vector<double>& v, std::uint8_t colour) {
        bool started = false;
        int px = 0;
        int py = 0;
        for (std::size_t i = 0; i < traces.time.size(); ++i) {
            const double t = traces.time[i];
            // A sample before the window is skipped only if the next one is too. The last sample
            // before it is kept, so that the line enters from the left edge.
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
            // Stops after the first sample past the window has been joined up, which carries the
            // line to the right edge; the clipping removes the excess.
            if (t > window.to) {
                break;
            }
        }
    };
    // Out #1 is drawn last and so lies on top where traces cross.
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
    // The period mark, its label and the legend lie outside the clipped area, so clipping has to
    // end before they are drawn.
    canvas.unclip();
    // Marked above the plot area, so that nothing covers a trace.
    if (oscillation.behaviour != Behaviour::NoOscillation && inside.size() >= 2) {
        const int x0 = f.x(inside[0]);
        const int x1 = f.x(inside[1]);
        const int y = f.top - 8;
        canvas.dashedVertical(x0, y, f.bottom - 1, PlotMark);
        canvas.dashedVertical(x1, y, f.bottom - 1, PlotMark);
        canvas.line(x0, y, x1, y, PlotMark);
        // Strokes that grow with their distance from the ends form two arrowheads, with their tips
        // on the dashed lines.
        for (int d = 1; d <= 4; ++d) {
            canvas.line(x0 + d, y - d, x0 + d, y + d, PlotMark);
            canvas.line(x1 - d, y - d, x1 - d, y + d, PlotMark);
        }
        // Measured between the two marked edges, so the label describes the cycle that is shown.
        const double period = inside[1] - inside[0];
        char value[32];
        std::snprintf(value, sizeof value, "%.4g", period * unit.scale);
        const std::string label = std::string("period ") + value + " " + unit.name + " (" +
                                  frequencyText(1 / period) + ")";
        int lx = (x0 + x1 - Canvas::textWidth(label)) / 2;
        // Centred over the mark, but kept at least 4 pixels inside the frame when the mark is near
        // an edge.
        lx = std::clamp(lx, f.left + 4, f.right - 4 - Canvas::textWidth(label));
        canvas.text(lx, y - 20, label, PlotMark);
    }

    for (const Entry& e : entries) {
        // The plot's bottom was raised by 22 pixels for each legend line, so the last line starts
        // 38 pixels above the image's lower edge however many there are.
        const int y = f.bottom + 62 + 22 * e.line;
        canvas.line(e.x, y + 8, e.x + 24, y + 8, e.colour, 3);
        canvas.text(e.x + 32, y, e.name, PlotInk);
    }
    return plot;
}

} // namespace molveran
