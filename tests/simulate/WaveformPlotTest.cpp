// The plot of a simulated design: a PNG that decodes, with each trace where the simulated
// voltages put it, and the window a few periods after the start has settled.

#include "simulate/WaveformPlot.h"
#include "netlist/ProgramRun.h"
#include "platform/image/PngImage.h"
#include "simulate/Oscillation.h"
#include "simulate/SpiceSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace molveran {
namespace {

struct Simulated {
    Traces traces;
    Oscillation oscillation;
};

Simulated simulate(const std::vector<std::string>& answers, double supply, double hertz) {
    test::ScratchDirectory scratch;
    test::ProgramResult made = test::runProgram(MOLVERAN_NETLIST_PROGRAM, answers, scratch.path());
    EXPECT_EQ(made.status, 0) << made.err;
    SpiceSimulator simulator(nullptr);
    Simulated s;
    s.traces = simulator.run(made.out).traces;
    s.oscillation = analyse(SimulationRun{{}, {}, s.traces}, supply, hertz);
    return s;
}

// The voltage of a trace at a time, between the simulator's points.
double at(const Traces& t, const std::vector<double>& v, double seconds) {
    for (std::size_t i = 1; i < t.time.size(); ++i) {
        if (t.time[i] >= seconds) {
            const double share = (seconds - t.time[i - 1]) / (t.time[i] - t.time[i - 1]);
            return v[i - 1] + share * (v[i] - v[i - 1]);
        }
    }
    return v.back();
}

// The share of the plot's columns in which the trace's colour stands within two pixels of
// where its voltage puts it.
double shareOnTrace(const IndexedImage& image, const PlotFrame& f, const Traces& t,
                    const std::vector<double>& v, std::uint8_t colour) {
    int columns = 0;
    int hits = 0;
    for (int x = f.left + 2; x < f.right - 1; x += 3) {
        const double seconds =
            f.fromSeconds + (f.toSeconds - f.fromSeconds) * (x - f.left) / (f.right - f.left);
        const int y = f.y(at(t, v, seconds));
        ++columns;
        for (int dy = -2; dy <= 2; ++dy) {
            const int yy = y + dy;
            if (yy > f.top && yy < f.bottom && image.index(x, yy) == colour) {
                ++hits;
                break;
            }
        }
    }
    return static_cast<double>(hits) / columns;
}

TEST(WaveformPlot, DecodesAndShowsEachTraceWhereItsVoltagesAre) {
    Simulated s = simulate({"n", "9", "20", "1"}, 9, 20);
    ASSERT_EQ(s.oscillation.behaviour, Behaviour::Within5);
    const PlotWindow window = plotWindow(s.oscillation, 20);
    // Three periods, from the second half of the run.
    EXPECT_GE(window.from, 1.0 - 0.5 / *s.oscillation.frequency());
    EXPECT_NEAR((window.to - window.from) * *s.oscillation.frequency(), 3, 1e-9);

    WaveformPlot plot = plotWaveforms(s.traces, s.oscillation, window, "NPN 9 V, 20 Hz");
    const IndexedImage decoded = decodePng(encodePng(plot.image));
    ASSERT_EQ(decoded.width, plot.image.width);
    ASSERT_EQ(decoded.height, plot.image.height);
    EXPECT_EQ(decoded.pixels, plot.image.pixels);

    const PlotFrame& f = plot.frame;
    EXPECT_LE(f.lowVolts, -7); // Q1's base swings about a supply below ground
    EXPECT_GE(f.highVolts, 8.3);
    // Out #1 is drawn last, over the others; the other traces may lie under it where they meet.
    EXPECT_GT(shareOnTrace(decoded, f, s.traces, s.traces.out1, PlotOut1), 0.95);
    EXPECT_GT(shareOnTrace(decoded, f, s.traces, s.traces.out2, PlotOut2), 0.85);
    EXPECT_GT(shareOnTrace(decoded, f, s.traces, s.traces.base1, PlotBase1), 0.85);
    // A trace's colour is nowhere near another trace's voltage where that one stands apart:
    // Out #1's colour never appears at the bottom of the plot, where only the base goes.
    for (int x = f.left + 1; x < f.right; ++x) {
        for (int y = f.y(-3); y < f.bottom; ++y) {
            ASSERT_NE(decoded.index(x, y), PlotOut1) << x << ", " << y;
        }
    }
    // The measured period is marked: two dashed lines at turn-ons of Q2, below its label.
    std::vector<int> marks;
    for (int x = f.left + 1; x < f.right; ++x) {
        int dashes = 0;
        for (int y = f.top + 40; y < f.bottom; ++y) {
            dashes += decoded.index(x, y) == PlotMark;
        }
        if (dashes > 100) {
            marks.push_back(x);
        }
    }
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_NEAR(marks[0], f.x(s.oscillation.q2On[0]), 1);
    EXPECT_NEAR(marks[1], f.x(s.oscillation.q2On[1]), 1);
}

// A terminal narrower than the plot gets a narrower one: the text keeps its size, the plot area
// and the legend make room.
TEST(WaveformPlot, FitsANarrowerWidth) {
    Simulated s = simulate({"n", "9", "20", "1"}, 9, 20);
    const PlotWindow window = plotWindow(s.oscillation, 20);
    for (int width : {480, 600, 800}) {
        WaveformPlot plot = plotWaveforms(s.traces, s.oscillation, window, "NPN 9 V", width);
        EXPECT_EQ(plot.image.width, width);
        EXPECT_EQ(plot.image.height, std::max(width * 13 / 20, 400));
        const PlotFrame& f = plot.frame;
        EXPECT_LT(f.right, width);
        EXPECT_GT(f.bottom - f.top, 150) << width;
        EXPECT_GT(shareOnTrace(plot.image, f, s.traces, s.traces.out1, PlotOut1), 0.95) << width;
        // The legend stands inside the image: the base's entry is the last, low down.
        bool legend = false;
        for (int y = f.bottom + 40; y < plot.image.height && !legend; ++y) {
            for (int x = f.left; x < width && !legend; ++x) {
                legend = plot.image.index(x, y) == PlotBase1;
            }
        }
        EXPECT_TRUE(legend) << width;
    }
    EXPECT_EQ(plotWaveforms(s.traces, s.oscillation, window, "", 100).image.width,
              smallestPlotWidth);
}

TEST(WaveformPlot, OfADesignThatLatchesShowsItsStart) {
    Simulated s = simulate({"n", "9", "1000", "5"}, 9, 1000);
    ASSERT_EQ(s.oscillation.behaviour, Behaviour::NoOscillation);
    const PlotWindow window = plotWindow(s.oscillation, 1000);
    EXPECT_DOUBLE_EQ(window.from, 0);
    EXPECT_DOUBLE_EQ(window.to, 4e-3);
    WaveformPlot plot = plotWaveforms(s.traces, s.oscillation, window, "NPN 9 V, 1 kHz");
    const PlotFrame& f = plot.frame;
    EXPECT_GT(shareOnTrace(plot.image, f, s.traces, s.traces.out1, PlotOut1), 0.95);
    EXPECT_GT(shareOnTrace(plot.image, f, s.traces, s.traces.base1, PlotBase1), 0.9);
}

} // namespace
} // namespace molveran
