// The window section of molveran-measure: molveran-window on an X display, left idle with the
// cursor blinking at the title's line prompt and then at the repeat prompt (the canvas, where
// nothing blinks), beside its neighbour, molveran-sdl-surface (the least an SDL program does
// to show the same title on the window's surface and blink its cursor), and beside the limit,
// molveran-cursor-limit (the same title kept by the X server, then only the cursor's rectangle
// at each blink, with Xlib alone). The three are run alternately (A B C A B C ...) and each
// figure is the median of the runs.
//
// The display is DISPLAY's where that is set, else an Xvfb of its own (1280 x 1024, no
// graphics card), else the rows say there is none. The window is typed at with xdotool, as a
// user would, and what it shows is compared pixel for pixel with the snapshot of the same keys,
// so that each figure is taken at the screen it names.
//
// Figures of the whole process, every thread: processor time (schedstat), wake-ups (voluntary
// and involuntary context switches), resident memory and threads (status).

#include "Measure.h"
#include "Snapshot.h"
#include "platform/image/FrameRenderer.h"
#include "platform/window/PictureArea.h"
#include "platform/window/VirtualDisplay.h"
#include "support/ProcessFigures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace measure {
namespace {

using namespace std::chrono_literals;
using molveran::test::ChildProcess;
using molveran::test::VirtualDisplay;

const std::string windowProgram = MOLVERAN_WINDOW_PROGRAM;
const std::string cursorLimit = MOLVERAN_CURSOR_LIMIT;
const std::string surfaceProgram = MOLVERAN_SDL_SURFACE;
const std::string dataDirectory = MOLVERAN_MEASURE_DATA_DIR;

constexpr auto settle = 1s; // after a screen is shown, before its figures count

// ---- The process's figures -----------------------------------------------------------------

using Sample = molveran::test::ProcessSample;
using molveran::test::sampleProcess;

// Between two samples: the processor time in ms and the wake-ups of the whole process.
struct Span {
    double cpuMs = 0;
    double wakeups = 0;
};

Span between(const Sample& a, const Sample& b) {
    Span span;
    bool threadEnded = false;
    for (const auto& [id, task] : a.tasks) {
        threadEnded = threadEnded || !b.tasks.contains(id);
    }
    unsigned long long ns = 0;
    for (const auto& [id, task] : b.tasks) {
        auto before = a.tasks.find(id);
        const bool old = before != a.tasks.end();
        ns += task.runNs - (old ? before->second.runNs : 0);
        span.wakeups += static_cast<double>(task.switches - (old ? before->second.switches : 0));
    }
    span.cpuMs = static_cast<double>(ns) / 1e6;
    if (threadEnded) {
        // Its time is gone from the threads' figures but kept in the process's own, which is
        // counted in clock ticks.
        span.cpuMs = static_cast<double>(b.ticks - a.ticks) * 1000.0 /
                     static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return span;
}

// ---- One run -------------------------------------------------------------------------------

// The figures of one run of the program.
struct Run {
    std::optional<Span> blinking; // idle at the title's prompt
    std::size_t residentBytes = 0;
    int threads = 0;
    std::optional<Span> atRepeatPrompt;
    std::string problem; // why a figure is missing
};

// The pictures the window may show after these keys: the snapshot's last frame and, while a
// line is read, the same without the cursor, which blinks.
std::vector<molveran::IndexedImage> snapshotPictures(const std::string& keys) {
    molveran::Frame frame =
        molveran::runSnapshot(molveran::parseKeyScript(keys), dataDirectory).frame;
    std::vector<molveran::IndexedImage> pictures = {molveran::renderFrame(frame)};
    if (frame.mode == molveran::DisplayMode::Text && frame.cursor.visible) {
        frame.cursor.visible = false;
        pictures.push_back(molveran::renderFrame(frame));
    }
    return pictures;
}

struct Pictures {
    std::vector<molveran::IndexedImage> title = snapshotPictures("");
    std::vector<molveran::IndexedImage> design =
        snapshotPictures("{Enter}n{Enter}9{Enter}1000{Enter}5{Enter}");
};

// Waits until the window shows one of the pictures, scaled as the window scales it.
bool waitShows(VirtualDisplay& display, unsigned long window,
               const std::vector<molveran::IndexedImage>& pictures,
               std::chrono::milliseconds within) {
    const auto until = std::chrono::steady_clock::now() + within;
    do {
        molveran::RgbImage shot = display.screenshot(window);
        for (const molveran::IndexedImage& picture : pictures) {
            if (shot.width > 0 &&
                shot.pixels == molveran::windowPicture(picture, shot.width, shot.height).pixels) {
                return true;
            }
        }
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

// A program measured in the window, and whether it goes on to the design.
struct Subject {
    std::string program;
    std::string renderer; // SDL_RENDER_DRIVER, unset when empty
    bool designs = true;
};

Run runOnce(VirtualDisplay& display, const Pictures& pictures, const Subject& subject,
            std::chrono::seconds idle) {
    Run r;
    std::vector<std::string> environment = {
        display.displayVariable(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
        subject.renderer.empty() ? "SDL_RENDER_DRIVER" : "SDL_RENDER_DRIVER=" + subject.renderer};
    ChildProcess program({subject.program}, environment);
    const unsigned long window = display.findWindow(program.pid(), 20s);
    if (window == 0) {
        r.problem = "no window";
        return r;
    }
    if (!display.xdotool({"windowfocus", "--sync", std::to_string(window)}) ||
        !waitShows(display, window, pictures.title, 20s)) {
        r.problem = "no title";
        return r;
    }
    std::this_thread::sleep_for(settle);
    Sample start = sampleProcess(program.pid());
    std::this_thread::sleep_for(idle);
    Sample end = sampleProcess(program.pid());
    if (end.tasks.empty()) {
        r.problem = "the program ended";
        return r;
    }
    r.blinking = between(start, end);
    r.residentBytes = end.residentBytes;
    r.threads = end.threads;
    if (!subject.designs) {
        return r;
    }

    bool typed = display.xdotool({"key", "--delay", "20", "Return"});
    for (const char* answer : {"n", "9", "1000", "5"}) {
        typed = typed && display.xdotool({"type", "--delay", "20", "--", answer}) &&
                display.xdotool({"key", "--delay", "20", "Return"});
    }
    if (!typed || !waitShows(display, window, pictures.design, 30s)) {
        r.problem = "the design not shown";
        return r;
    }
    std::this_thread::sleep_for(settle);
    start = sampleProcess(program.pid());
    std::this_thread::sleep_for(idle);
    end = sampleProcess(program.pid());
    if (end.tasks.empty()) {
        r.problem = "the program ended";
        return r;
    }
    r.atRepeatPrompt = between(start, end);

    // N at the repeat prompt ends the program; it is stopped when it does not.
    display.xdotool({"type", "--", "n"});
    program.waitForExit(5s);
    return r;
}

// ---- The rows ------------------------------------------------------------------------------

// The medians of the runs that have the figure, as text, or the problem of the first that has
// none; `none` where nothing ran.
template <typename Figure>
std::string medianText(const std::vector<Run>& runs, Figure figure, const char* f,
                       const std::string& none) {
    if (runs.empty()) {
        return none;
    }
    std::vector<double> values;
    std::string problem = "failed";
    for (const Run& r : runs) {
        if (std::optional<double> v = figure(r)) {
            values.push_back(*v);
        } else if (problem == "failed" && !r.problem.empty()) {
            problem = "failed: " + r.problem;
        }
    }
    return values.empty() ? problem : format(f, median(values));
}

// The rows of the runs; `none` in place of each figure where nothing could run (no display).
std::vector<Row> rowsOf(const std::vector<Run>& software, const std::vector<Run>& surface,
                        const std::vector<Run>& limit, int runs, int idleSeconds,
                        const std::string& none = "failed") {
    const std::string idle = std::to_string(idleSeconds) + " s";
    const std::string atTitle = "molveran-window, cursor blinking: ";
    const std::string atRepeat = "molveran-window at the repeat prompt: ";
    const std::string beside = "the SDL surface program";
    auto row = [&](const std::string& figure, auto value, const char* f) {
        return Row{figure, medianText(software, value, f, none), beside,
                   medianText(surface, value, f, none)};
    };
    auto cpu = [&](const Run& r) -> std::optional<double> {
        return r.blinking ? std::optional(r.blinking->cpuMs * 10 / idleSeconds) : std::nullopt;
    };
    auto perSecond = [&](const Run& r) -> std::optional<double> {
        return r.blinking ? std::optional(r.blinking->wakeups / idleSeconds) : std::nullopt;
    };
    auto memory = [](const Run& r) -> std::optional<double> {
        return r.blinking ? std::optional(static_cast<double>(r.residentBytes) / (1024 * 1024))
                          : std::nullopt;
    };
    auto threads = [](const Run& r) -> std::optional<double> {
        return r.blinking ? std::optional(static_cast<double>(r.threads)) : std::nullopt;
    };
    auto repeatWakeups = [](const Run& r) -> std::optional<double> {
        return r.atRepeatPrompt ? std::optional(r.atRepeatPrompt->wakeups) : std::nullopt;
    };
    const std::string limitName = "bare Xlib, the title on the server (limit)";
    auto limitRow = [&](auto value, const char* f) {
        return Row{"", "", limitName, medianText(limit, value, f, none)};
    };
    // The program beside the limit run by run (each pair ran one after the other), so that
    // what the machine did meanwhile falls on both alike.
    std::vector<double> limitCpu;
    std::vector<double> timesTheLimit;
    for (std::size_t i = 0; i < limit.size(); ++i) {
        std::optional<double> l = cpu(limit[i]);
        if (l) {
            limitCpu.push_back(*l);
        }
        std::optional<double> ours = i < software.size() ? cpu(software[i]) : std::nullopt;
        if (l && ours && *l > 0) {
            timesTheLimit.push_back(*ours / *l);
        }
    }
    Row cpuRow = row(atTitle + "processor time per 10 s (median of " + std::to_string(runs) + ")",
                     cpu, "%.0f ms");
    if (!timesTheLimit.empty()) {
        cpuRow.ours += format(" (%.1f x the limit)", median(timesTheLimit));
    }
    // Memory as a multiple of the neighbour's, run by run.
    std::vector<double> timesTheSurface;
    for (std::size_t i = 0; i < surface.size() && i < software.size(); ++i) {
        std::optional<double> theirs = memory(surface[i]);
        std::optional<double> ours = memory(software[i]);
        if (theirs && ours && *theirs > 0) {
            timesTheSurface.push_back(*ours / *theirs);
        }
    }
    Row memoryRow =
        row(atTitle + "resident memory, goal <= 1.2 x the SDL surface program", memory, "%.1f MiB");
    if (!timesTheSurface.empty()) {
        memoryRow.ours += format(" (%.2f x)", median(timesTheSurface));
    }
    return {
        cpuRow,
        limitRow(cpu, "%.0f ms"),
        {"", "", "goal: <= 2 x the limit",
         limit.empty()      ? none
         : limitCpu.empty() ? "failed"
                            : format("%.0f ms", 2 * median(limitCpu))},
        row(atTitle + "wake-ups a second", perSecond, "%.1f"),
        limitRow(perSecond, "%.1f"),
        memoryRow,
        limitRow(memory, "%.1f MiB"),
        row(atTitle + "threads", threads, "%.0f"),
        limitRow(threads, "%.0f"),
        {atRepeat + "wake-ups in " + idle, medianText(software, repeatWakeups, "%.0f", none),
         "goal", "0"},
    };
}

} // namespace

std::vector<Row> windowRows(const Settings& settings) {
    std::optional<VirtualDisplay> display;
    const char* named = std::getenv("DISPLAY");
    if (named != nullptr && *named != '\0') {
        display.emplace(VirtualDisplay::Existing{named});
    } else {
        display.emplace("1280x1024x24");
    }
    if (!display->available()) {
        std::fprintf(stderr, "molveran-window not measured: %s\n", display->problem().c_str());
        const bool noXdotool = display->problem().find("xdotool") != std::string::npos;
        return rowsOf({}, {}, {}, settings.windowRuns, settings.idleSeconds,
                      noXdotool ? "no xdotool" : "no X display");
    }
    std::fprintf(stderr,
                 "measuring molveran-window on %s: itself, the SDL surface program and bare "
                 "Xlib (%d runs each, alternately, up to 2 x %d s idle a run)...\n",
                 display->displayVariable().c_str(), settings.windowRuns, settings.idleSeconds);
    const Pictures pictures;
    const std::vector<Subject> subjects = {
        {windowProgram, "", true}, {surfaceProgram, "", false}, {cursorLimit, "", false}};
    std::vector<std::vector<Run>> runs(subjects.size());
    const auto idle = std::chrono::seconds(settings.idleSeconds);
    for (int i = 0; i < settings.windowRuns; ++i) {
        for (std::size_t s = 0; s < subjects.size(); ++s) {
            runs[s].push_back(runOnce(*display, pictures, subjects[s], idle));
        }
    }
    return rowsOf(runs[0], runs[1], runs[2], settings.windowRuns, settings.idleSeconds);
}

} // namespace measure
