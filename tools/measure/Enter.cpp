// The enter section of molveran-measure: what a user waits for, from the Enter that accepts the
// last answer to the whole picture of the design, in a terminal of each kind (sixel, kitty and
// one that gets the cell picture), the whole program in a pseudo-terminal. Beside it, the least
// it can be: the refresh for which "COMPUTING VALUES" is held on the screen, so that it is seen,
// plus the time the picture alone takes to make in process (the same canvas, encoded afresh).
// The subjects are run in turn (sixel, kitty, cells, the encodings, sixel, ...), each figure the
// median of the runs.

#include "Measure.h"
#include "Terminals.h"

#include "platform/terminal/ScreenRenderer.h"
#include "platform/terminal/picture/CellPicture.h"
#include "platform/terminal/picture/PixelPicture.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace measure {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string program = MOLVERAN_PROGRAM;

// One refresh of the 70 Hz display, for which the text screen is held before the canvas.
constexpr double refreshMs = 1000.0 / 70;

// Whether the output from `from` on holds the whole picture.
using Complete = std::function<bool(const std::string& output, std::size_t from)>;

bool wholeSixel(const std::string& output, std::size_t from) {
    const std::size_t start = output.find("\x1bP0;1;0q", from);
    return start != std::string::npos && output.find("\x1b\\", start) != std::string::npos;
}

// The last chunk of a kitty image (m=0), to its end.
bool wholeKittyImage(const std::string& output, std::size_t from) {
    const std::size_t last = output.find("m=0;", from);
    return last != std::string::npos && output.find("\x1b\\", last) != std::string::npos;
}

// Milliseconds from the Enter after the tolerance to the read that completed the picture (for
// the cell picture: the screen shows the repeat prompt, which goes out with it); -1 on failure.
double enterToPicture(PtyProgram::Options options, const Complete& complete) {
    PtyProgram run(program, std::move(options));
    if (!run.waitFor([&] { return run.shows("Press <ENTER> to continue."); }, 10s)) {
        return -1;
    }
    run.type("\rN\r9\r1000\r5");
    if (!run.waitFor([&] { return run.shows("Resistor tolerance"); }, 10s)) {
        return -1;
    }
    run.waitQuiet(100ms, 5s); // the 5 echoed
    const std::size_t before = run.output().size();
    const auto enter = Clock::now();
    run.type("\r");
    auto done = [&] {
        return complete ? complete(run.output(), before)
                        : run.shows("Do you wish to do another Y/N");
    };
    if (!run.waitFor(done, 10s)) {
        return -1;
    }
    return ms(run.lastOutput() - enter);
}

} // namespace

std::vector<Row> enterRows(const Settings& settings) {
    const int runs = settings.runs;
    std::fprintf(stderr, "measuring Enter to the picture (%d runs, alternately)...\n", runs);
    const molveran::Frame frame = schematicFrame();
    std::vector<double> sixel, kitty, cells, sixelAlone, kittyAlone, cellsAlone;
    auto timed = [](const std::function<void()>& f, std::vector<double>& times) {
        const auto start = Clock::now();
        f();
        times.push_back(ms(Clock::now() - start));
    };
    auto keep = [](double t, std::vector<double>& times) {
        if (t >= 0) {
            times.push_back(t);
        }
    };
    for (int i = 0; i < runs; ++i) {
        keep(enterToPicture(sixelTerminal(), wholeSixel), sixel);
        keep(enterToPicture(kittyTerminal(), wholeKittyImage), kitty);
        keep(enterToPicture(terminal(31, 80), nullptr), cells);
        // The same pictures made alone, in process, each afresh.
        timed(
            [&] {
                molveran::PixelPicture p(molveran::PictureMode::Sixel);
                p.show(frame, 31, 80, {8, 16});
            },
            sixelAlone);
        timed(
            [&] {
                molveran::PixelPicture p(molveran::PictureMode::Kitty);
                p.show(frame, 30, 80, {8, 16});
            },
            kittyAlone);
        timed(
            [&] {
                molveran::ScreenRenderer renderer(molveran::ColorMode::TrueColor, 31, 80);
                molveran::CellPicture picture;
                renderer.render(picture.grid(frame, 31));
            },
            cellsAlone);
    }
    const std::string runsText = " (median of " + std::to_string(runs) + ")";
    auto row = [&](const std::string& kind, const std::vector<double>& whole,
                   const std::vector<double>& alone) {
        std::string ours = msText(whole);
        const double least = refreshMs + median(alone);
        if (!whole.empty() && !alone.empty()) {
            ours += format(" (%.2f x)", median(whole) / least);
        }
        return Row{"Enter to the whole " + kind + runsText + ", goal <= 1.2 x", ours,
                   "the refresh hold (14.3 ms) + the picture alone",
                   alone.empty()
                       ? "failed"
                       : format("%.1f ms", least) + format(" (%.2f ms alone)", median(alone))};
    };
    return {
        row("sixel", sixel, sixelAlone),
        row("kitty image", kitty, kittyAlone),
        row("cell picture (true colour)", cells, cellsAlone),
    };
}

} // namespace measure
