// How many bytes and how much time the terminal host spends on presenting one full canvas in
// each of its ways: sixel, the kitty protocol and iTerm2 inline images (PNG),
// and the picture of symbols in cells. The canvas is the schematic of a 9 V NPN design.

#include "control/DesignCycle.h"
#include "platform/DataDirectory.h"
#include "platform/MemoryHost.h"
#include "platform/terminal/ScreenRenderer.h"
#include "platform/terminal/picture/CellPicture.h"
#include "platform/terminal/picture/PixelPicture.h"

#include <benchmark/benchmark.h>

namespace molveran {
namespace {

const Frame& schematic() {
    static const Frame frame = [] {
        MemoryHost host;
        host.type("\rN\r9\r1000\r5\r");
        try {
            runProgram(host, programDataDirectory());
        } catch (const ScriptEnded&) {
            // Waiting for Y or N: the picture is complete.
        }
        return host.lastFrame();
    }();
    return frame;
}

// A terminal of 80 x 30 cells of 8 x 16 pixels (one more row where the picture must leave the
// last row free): the canvas at its own size; with `scale` 2, twice that in each direction.
void pixels(benchmark::State& state, PictureMode mode, int scale) {
    const Frame& frame = schematic();
    PixelPicture picture(mode);
    int rows = 30 * scale + (picture.keepsLastRowFree() ? 1 : 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        picture.forget();
        std::string out = picture.show(frame, rows, 80 * scale, {8, 16});
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

// The picture of symbols, worked out afresh each time (a new cell picture has no cells cached).
void cells(benchmark::State& state) {
    const Frame& frame = schematic();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ScreenRenderer renderer(ColorMode::TrueColor, 30, 80);
        CellPicture picture;
        std::string out = renderer.render(picture.grid(frame, 30));
        bytes = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK_CAPTURE(pixels, sixel, PictureMode::Sixel, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixels, kitty, PictureMode::Kitty, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixels, iterm2, PictureMode::Iterm2, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixels, sixel_twice, PictureMode::Sixel, 2)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(pixels, kitty_twice, PictureMode::Kitty, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(cells)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace molveran

BENCHMARK_MAIN();
