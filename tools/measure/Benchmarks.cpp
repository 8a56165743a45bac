// molveran-bench: figures of the services on the in-memory host (Google Benchmark).
//
//   - a whole design cycle, as the soak types them (per cycle);
//   - the bytes the terminal renderer sends for the title screen when every operation's frame
//     is presented, as the program does (text changes reach the screen at once), beside the
//     bytes of its last frame drawn alone;
//   - the frames and bytes for one character typed at the title's prompt;
//   - making the terminal renderer, which the terminal host does at start-up;
//   - reading and showing a number, a fill of the whole canvas.

#include "DesignScript.h"
#include "SoakRun.h"
#include "control/TitleScreen.h"
#include "platform/MemoryHost.h"
#include "platform/terminal/ScreenRenderer.h"
#include "screen/GraphicsCanvas.h"
#include "screen/NumberText.h"
#include "screen/TextScreen.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace molveran;

const char* const dataDirectory = MOLVERAN_BENCH_DATA_DIR;

void designCycles(benchmark::State& state) {
    const int cycles = soak::Scenario::period;
    for (auto _ : state) {
        soak::SoakOptions options;
        options.cycles = cycles;
        options.sampleEvery = cycles;
        options.dataDirectory = dataDirectory;
        auto report = soak::runSoak(options);
        benchmark::DoNotOptimize(report.status);
    }
    state.SetItemsProcessed(state.iterations() * cycles);
    state.SetLabel("items: design cycles");
}
BENCHMARK(designCycles)->Unit(benchmark::kMillisecond);

// Every frame the title screen presents, up to its wait for a line (and the keys typed).
std::vector<Frame> titleFrames(std::string_view typed = "") {
    MemoryHost host;
    std::vector<Frame> frames;
    host.onPresent = [&](const Frame& f) { frames.push_back(f); };
    host.type(typed);
    TextScreen screen(host);
    TitleScreen title(screen);
    try {
        title.showTitleScreen();
    } catch (const ScriptEnded&) {
    }
    return frames;
}

std::size_t renderedBytes(ScreenRenderer& renderer, const std::vector<Frame>& frames,
                          std::size_t from = 0) {
    std::size_t bytes = 0;
    for (std::size_t i = from; i < frames.size(); ++i) {
        bytes += renderer.render(textCells(frames[i])).size();
    }
    return bytes;
}

// What the terminal host's renderer costs before it draws anything (it is made at start-up).
void rendererConstruction(benchmark::State& state) {
    for (auto _ : state) {
        ScreenRenderer renderer(ColorMode::Palette256);
        benchmark::DoNotOptimize(renderer);
    }
}
BENCHMARK(rendererConstruction)->Unit(benchmark::kMicrosecond);

void titleEveryFramePresented(benchmark::State& state) {
    const auto frames = titleFrames();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ScreenRenderer renderer(ColorMode::Palette256);
        bytes = renderedBytes(renderer, frames);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(titleEveryFramePresented);

void titleLastFrameAlone(benchmark::State& state) {
    const auto frames = titleFrames();
    std::size_t bytes = 0;
    for (auto _ : state) {
        ScreenRenderer renderer(ColorMode::Palette256);
        bytes = renderer.render(textCells(frames.back())).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["frames"] = 1;
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(titleLastFrameAlone);

void oneTypedCharacter(benchmark::State& state) {
    const auto before = titleFrames();
    const auto after = titleFrames("a");
    std::size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ScreenRenderer renderer(ColorMode::Palette256);
        renderedBytes(renderer, before);
        state.ResumeTiming();
        bytes = renderedBytes(renderer, after, before.size());
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["frames"] = static_cast<double>(after.size() - before.size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(oneTypedCharacter);

void readNumber(benchmark::State& state) {
    const std::vector<std::string> replies = {"12",    "-9",        " 1e3", "2.5k",
                                              "0.001", "112000000", "&H10", "1.2.3"};
    for (auto _ : state) {
        for (const auto& r : replies) {
            benchmark::DoNotOptimize(parseNumber(r));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(replies.size()));
}
BENCHMARK(readNumber);

void showNumber(benchmark::State& state) {
    const std::vector<float> values = {0.0f, 470.0f, -12.0f, 4.7f, 1.0f / 3, 1e-7f, 12345678.0f};
    for (auto _ : state) {
        for (float v : values) {
            benchmark::DoNotOptimize(formatNumber(v));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(values.size()));
}
BENCHMARK(showNumber);

void fillWholeCanvas(benchmark::State& state) {
    MemoryHost host;
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    canvas.enterGraphicsMode();
    canvas.drawBox({1, 18}, {638, 463});
    int colour = 1;
    for (auto _ : state) {
        canvas.floodFill({2, 19}, colour, 15);
        colour = colour == 1 ? 2 : 1;
    }
}
BENCHMARK(fillWholeCanvas)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
