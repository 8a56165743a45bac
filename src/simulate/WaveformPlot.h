#pragma once

#include "platform/image/IndexedImage.h"
#include "simulate/Oscillation.h"
#include "simulate/SimulationRun.h"

#include <string>

namespace molveran {

// The stretch of a run that the plot shows, in seconds since the supply was switched on.
struct PlotWindow {
    double from = 0;
    double to = 0;
};

// A few periods once the start has settled: three measured periods from half a period before
// a turn-on of Q2 in the second half of the run. A design that does not oscillate is shown from
// the start, over the first periods of its designed frequency, where it stops switching.
PlotWindow plotWindow(const Oscillation& oscillation, double hertz);

// Where the plot puts things, for tests that look for the traces.
struct PlotFrame {
    int left = 0; // the plot area in pixels, edges included
    int top = 0;
    int right = 0;
    int bottom = 0;
    double fromSeconds = 0; // the time at the left edge
    double toSeconds = 0;   // ... at the right edge
    double lowVolts = 0;    // the voltage at the bottom edge
    double highVolts = 0;   // ... at the top edge

    int x(double seconds) const;
    int y(double volts) const;
};

// The colours of the plot's palette.
enum PlotColour : std::uint8_t {
    PlotBackground,
    PlotInk, // axes, labels
    PlotGrid,
    PlotOut1,
    PlotOut2,
    PlotBase1,
    PlotMark, // the measured period
};

struct WaveformPlot {
    IndexedImage image;
    PlotFrame frame;
};

// The two collector voltages and Q1's base voltage over the window, against time, with the
// axes labelled in volts and seconds (scaled to ms, µs, ns as suits), a legend, the title above
// (its lines parted by line ends) and the measured period marked between two turn-ons of Q2. Drawn
// with the 8 x 16 font.
//
// The image is `width` pixels wide (at least smallestPlotWidth) and 13/20 of that high (at least
// 400 pixels); the text keeps its size, the plot area takes the rest.
constexpr int plotWidth = 800;
constexpr int smallestPlotWidth = 480;
WaveformPlot plotWaveforms(const Traces& traces, const Oscillation& oscillation,
                           const PlotWindow& window, const std::string& title,
                           int width = plotWidth);

} // namespace molveran
