#include "simulate/Oscillation.h"

#include "netlist/NetlistWriter.h"
#include "simulate/RunWatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace molveran {

namespace {

// Edges timed from the start of the run, per output: enough for two and a half times the
// designed rate over the whole run. A design that switches faster counts as fewer periods.
constexpr std::size_t timedEdges = 100;

// A time as ngspice's measurements report it: six significant digits. The map of the designs
// was first made from those reports; its classes at the edges between them stay the same.
double asReported(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5e", seconds);
    return std::strtod(text, nullptr);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Peak to peak over the points from `from` to `to` (seconds).
double peakToPeak(const Traces& traces, const std::vector<double>& v, double from, double to) {
    double low = 0;
    double high = 0;
    bool any = false;
    for (std::size_t i = 0; i < traces.time.size(); ++i) {
        if (traces.time[i] < from || traces.time[i] > to) {
            continue;
        }
        low = any ? std::min(low, v[i]) : v[i];
        high = any ? std::max(high, v[i]) : v[i];
        any = true;
    }
    return high - low;
}

// The share of each period (between two edges where one side's transistor turns on) that the
// side's output stands away from ground: from where its transistor turns off, which is where
// the other side's turns on, to its own next turn-on. A period with no edge of the other side
// inside, or several, gives none.
std::vector<double> shares(const std::vector<double>& own, const std::vector<double>& other) {
    std::vector<double> result;
    for (std::size_t i = 0; i + 1 < own.size(); ++i) {
        const double a = own[i];
        const double b = own[i + 1];
        int inside = 0;
        double at = 0;
        for (double t : other) {
            if (t > a && t < b) {
                ++inside;
                at = t;
            }
        }
        if (inside == 1) {
            result.push_back((b - at) / (b - a));
        }
    }
    return result;
}

std::vector<double> periodsOf(const std::vector<double>& edges) {
    std::vector<double> periods;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        periods.push_back(edges[i + 1] - edges[i]);
    }
    return periods;
}

OutputFigures figures(const std::vector<double>& own, const std::vector<double>& other,
                      double swing) {
    OutputFigures f;
    f.swing = swing;
    if (own.size() >= 2) {
        f.frequency = 1 / median(periodsOf(own));
    }
    if (std::vector<double> s = shares(own, other); !s.empty()) {
        f.duty = 100 * median(s);
    }
    return f;
}

} // namespace

std::string_view behaviourName(Behaviour behaviour) {
    switch (behaviour) {
    case Behaviour::Within5:
        return "within 5 %";
    case Behaviour::Within15:
        return "within 15 %";
    case Behaviour::Off:
        return "off";
    case Behaviour::Erratic:
        return "erratic";
    case Behaviour::NoOscillation:
        break;
    }
    return "no oscillation";
}

std::vector<double> crossings(const std::vector<double>& time, const std::vector<double>& v,
                              double level, bool falling, std::size_t limit) {
    std::vector<double> edges;
    for (std::size_t i = 1; i < v.size() && edges.size() < limit; ++i) {
        const double before = v[i - 1];
        const double after = v[i];
        const bool crossed =
            falling ? before > level && after <= level : before < level && after >= level;
        if (crossed) {
            edges.push_back(time[i - 1] +
                            (level - before) * (time[i] - time[i - 1]) / (after - before));
        }
    }
    return edges;
}

Oscillation analyse(const SimulationRun& run, double supply, double hertz) {
    const Traces& traces = run.traces;
    const double period = 1 / hertz;
    const double half = supply / 2;
    // A transistor turns on where its collector leaves the supply for ground: a fall for NPN,
    // a rise for PNP.
    const bool falling = supply > 0;
    const double late = NetlistWriter::periods / 2 * period;
    const double end = NetlistWriter::periods * period;
    const double lastStretch = (NetlistWriter::periods - NetlistWriter::measuredPeriods) * period;

    auto lateEdges = [&](const std::vector<double>& v) {
        std::vector<double> all = crossings(traces.time, v, half, falling, timedEdges);
        std::vector<double> kept;
        for (double t : all) {
            if (t > late) {
                kept.push_back(asReported(t));
            }
        }
        return kept;
    };

    Oscillation o;
    if (run.end == RunEnd::Latched && !traces.time.empty()) {
        // Stopped at rest, before the second half of the run: the same judgement as a whole
        // run gives, the swings over the periods it stood still.
        const double stop = traces.time.back();
        const double from = stop - RunWatch::steadyPeriods * period;
        o.out1 = figures({}, {}, peakToPeak(traces, traces.out1, from, stop));
        o.out2 = figures({}, {}, peakToPeak(traces, traces.out2, from, stop));
        o.earlySwing = o.out1.swing;
        o.swingSettled = true;
        o.behaviour = Behaviour::NoOscillation;
        return o;
    }
    o.q2On = lateEdges(traces.out1);
    o.q1On = lateEdges(traces.out2);
    // The swing at Out #1 over the last ten periods is the netlist's own measurement where
    // ngspice made it.
    auto measured = run.measurements.find("swing");
    o.out1 = figures(o.q2On, o.q1On,
                     measured != run.measurements.end()
                         ? measured->second
                         : peakToPeak(traces, traces.out1, lastStretch, end));
    o.out2 = figures(o.q1On, o.q2On, peakToPeak(traces, traces.out2, lastStretch, end));
    o.earlySwing = peakToPeak(traces, traces.out1, late, lastStretch);
    const double magnitude = std::abs(supply);
    o.swingSettled = std::abs(o.out1.swing - o.earlySwing) <= 0.05 * magnitude;

    if (o.q2On.size() < 4 || o.out1.swing < 0.2 * magnitude) {
        o.behaviour = Behaviour::NoOscillation;
        return o;
    }
    const std::vector<double> periods = periodsOf(o.q2On);
    const double typical = median(periods);
    o.spread = (*std::max_element(periods.begin(), periods.end()) -
                *std::min_element(periods.begin(), periods.end())) /
               typical;
    const std::size_t halves = shares(o.q2On, o.q1On).size();
    if (o.spread > 0.05 || !o.swingSettled || halves < periods.size()) {
        o.behaviour = Behaviour::Erratic;
        return o;
    }
    const double deviation = std::abs(*o.out1.frequency / hertz - 1);
    o.behaviour = deviation <= 0.05   ? Behaviour::Within5
                  : deviation <= 0.15 ? Behaviour::Within15
                                      : Behaviour::Off;
    return o;
}

} // namespace molveran
