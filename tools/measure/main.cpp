// molveran-measure: how lean the program is in a terminal, each figure beside a neighbour
// measured in the same run on the same pseudo-terminal (80 x 25, TERM=xterm-256color, read
// through libvterm):
//
//   - bytes sent for the whole title screen and for one character typed at its prompt, beside
//     ncurses drawing the same cells (molveran-ncurses-title);
//   - time from start to the complete title screen, beside dialog --msgbox and the ncurses
//     program (medians);
//   - processor time used while idle at a line prompt and at the repeat prompt;
//   - peak resident memory of a whole design, beside dialog and the ncurses program.
//
//   molveran-measure [--runs N] [--idle-seconds S] [--markdown]
//
// The programs are found beside this tool's build; dialog on PATH (a row says so when it is
// missing).

#include "support/PtyProgram.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using molveran::test::PtyProgram;

const std::string program = MOLVERAN_PROGRAM;
const std::string ncursesTitle = MOLVERAN_NCURSES_TITLE;

constexpr const char* titleFooter = "Press <ENTER> to continue.";
constexpr const char* dialogText = "A box with one line of text.";

// A 256-colour terminal of this size, in a small fixed environment.
PtyProgram::Options terminal(int rows = 25, int columns = 80) {
    PtyProgram::Options o;
    o.rows = rows;
    o.columns = columns;
    o.environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                     "HOME=/nonexistent"};
    return o;
}

std::string findDialog() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        std::filesystem::path p = std::filesystem::path(dir) / "dialog";
        if (access(p.c_str(), X_OK) == 0) {
            return p.string();
        }
    }
    return "";
}

std::vector<std::string> dialogArgs(const std::string& dialog) {
    return {dialog, "--msgbox", dialogText, "7", "40"};
}

double median(std::vector<double> v) {
    if (v.empty()) {
        return -1;
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The tests run after every read, so they must cost next to nothing beside the program's own
// work: a slow test would delay the reading of a program that writes in many small pieces.
// The cursor comes first: the programs show it only once their screen is complete.
bool titleShown(PtyProgram& run) {
    return run.screen().cursorVisible() && run.shows(titleFooter);
}

bool dialogShown(PtyProgram& run) {
    return run.screen().cursorVisible() && run.shows(dialogText) && run.shows("OK");
}

// ---- Bytes ---------------------------------------------------------------------------------

struct ScreenBytes {
    std::size_t title = 0;
    std::size_t typed = 0;
    bool ok = false;
};

ScreenBytes screenBytes(const std::string& program) {
    ScreenBytes b;
    PtyProgram run(program, terminal());
    if (!run.waitFor([&] { return titleShown(run); }, 10s)) {
        return b;
    }
    run.waitQuiet(300ms, 5s);
    b.title = run.output().size();
    run.type("a");
    bool echoed = run.waitFor([&] { return run.shows("continue.a"); }, 10s);
    run.waitQuiet(300ms, 5s);
    b.typed = run.output().size() - b.title;
    b.ok = echoed;
    return b;
}

// ---- Times ---------------------------------------------------------------------------------

double startupMs(const std::vector<std::string>& argv, bool (*shown)(PtyProgram&)) {
    PtyProgram run(argv, terminal());
    if (!run.waitFor([&] { return shown(run); }, 10s)) {
        return -1;
    }
    // The condition is tested after every read: the read that completed the screen.
    return ms(run.lastOutput() - run.started());
}

std::vector<double> startupTimes(const std::vector<std::string>& argv, bool (*shown)(PtyProgram&),
                                 int runs) {
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        double v = startupMs(argv, shown);
        if (v >= 0) {
            t.push_back(v);
        }
        std::this_thread::sleep_for(20ms);
    }
    return t;
}

// ---- Idle processor time and peak memory ---------------------------------------------------

struct Idle {
    double seconds = -1;
    std::size_t peakBytes = 0; // after a whole design (repeat prompt only)
};

Idle idleAtTitle(std::chrono::seconds idle) {
    Idle r;
    PtyProgram run(program, terminal());
    if (!run.waitFor([&] { return titleShown(run); }, 10s)) {
        return r;
    }
    run.waitQuiet(300ms, 5s);
    double before = run.cpuSeconds();
    run.pump(idle);
    r.seconds = run.cpuSeconds() - before;
    return r;
}

Idle idleAtRepeatPrompt(std::chrono::seconds idle) {
    Idle r;
    // The canvas's text grid needs 30 rows.
    PtyProgram run(program, terminal(30, 80));
    if (!run.waitFor([&] { return titleShown(run); }, 10s)) {
        return r;
    }
    run.type("\rN\r9\r1000\r5\r");
    if (!run.waitFor([&] { return run.shows("Do you wish to do another Y/N"); }, 10s)) {
        return r;
    }
    run.waitQuiet(300ms, 5s);
    r.peakBytes = run.peakResidentBytes();
    double before = run.cpuSeconds();
    run.pump(idle);
    r.seconds = run.cpuSeconds() - before;
    return r;
}

std::size_t peakAtPrompt(const std::vector<std::string>& argv, bool (*shown)(PtyProgram&)) {
    PtyProgram run(argv, terminal());
    if (!run.waitFor([&] { return shown(run); }, 10s)) {
        return 0;
    }
    run.waitQuiet(300ms, 5s);
    return run.peakResidentBytes();
}

// ---- The table -----------------------------------------------------------------------------

struct Row {
    std::string figure;
    std::string ours;
    std::string neighbour;
    std::string theirs;
};

std::string format(const char* f, double v) {
    char text[64];
    std::snprintf(text, sizeof text, f, v);
    return text;
}

std::string bytesText(std::size_t b, bool ok) {
    return ok ? std::to_string(b) + " B" : "failed";
}

std::string msText(const std::vector<double>& t) {
    if (t.empty()) {
        return "failed";
    }
    return format("%.1f ms", median(t));
}

std::string kibText(std::size_t b) {
    return b == 0 ? "failed" : std::to_string(b / 1024) + " KiB";
}

int intArgument(const char* text) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > 1000) {
        std::fprintf(stderr, "molveran-measure: not a count: %s\n", text);
        std::exit(2);
    }
    return static_cast<int>(v);
}

} // namespace

int main(int argc, char** argv) {
    int runs = 11;
    int idleSeconds = 10;
    bool markdown = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = intArgument(argv[++i]);
        } else if (a == "--idle-seconds" && i + 1 < argc) {
            idleSeconds = intArgument(argv[++i]);
        } else if (a == "--markdown") {
            markdown = true;
        } else {
            std::fprintf(stderr,
                         "usage: molveran-measure [--runs N] [--idle-seconds S] [--markdown]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    const std::string dialog = findDialog();
    const auto idle = std::chrono::seconds(idleSeconds);

    std::fprintf(stderr, "measuring bytes...\n");
    ScreenBytes ours = screenBytes(program);
    ScreenBytes curses = screenBytes(ncursesTitle);

    std::fprintf(stderr, "measuring start-up times (%d runs each)...\n", runs);
    auto ourStart = startupTimes({program}, titleShown, runs);
    auto cursesStart = startupTimes({ncursesTitle}, titleShown, runs);
    std::vector<double> dialogStart;
    if (!dialog.empty()) {
        dialogStart = startupTimes(dialogArgs(dialog), dialogShown, runs);
    }

    std::fprintf(stderr, "measuring processor time while idle (2 x %d s)...\n", idleSeconds);
    Idle atTitle = idleAtTitle(idle);
    Idle atRepeat = idleAtRepeatPrompt(idle);

    std::fprintf(stderr, "measuring peak memory...\n");
    std::size_t titlePeak = peakAtPrompt({program}, titleShown);
    std::size_t cursesPeak = peakAtPrompt({ncursesTitle}, titleShown);
    std::size_t dialogPeak = dialog.empty() ? 0 : peakAtPrompt(dialogArgs(dialog), dialogShown);

    const std::string runsText = " (median of " + std::to_string(runs) + ")";
    const std::string idleText = std::to_string(idleSeconds) + " s";
    const std::string noDialog = "dialog not installed";
    std::vector<Row> rows = {
        {"Bytes sent for one character typed at the title prompt", bytesText(ours.typed, ours.ok),
         "ncurses, the same change", bytesText(curses.typed, curses.ok)},
        {"Bytes sent for the whole title screen (from start)", bytesText(ours.title, ours.ok),
         "ncurses, the same cells", bytesText(curses.title, curses.ok)},
        {"Time from start to the complete title screen" + runsText, msText(ourStart),
         dialog.empty() ? noDialog : "dialog --msgbox", msText(dialogStart)},
        {"", "", "ncurses, the same cells", msText(cursesStart)},
        {"Processor time while idle " + idleText + " at the title's line prompt",
         atTitle.seconds < 0 ? "failed" : format("%.6f s", atTitle.seconds), "target", "0 s"},
        {"Processor time while idle " + idleText + " at the repeat prompt (canvas)",
         atRepeat.seconds < 0 ? "failed" : format("%.6f s", atRepeat.seconds), "target", "0 s"},
        {"Peak resident memory, start to the title's prompt", kibText(titlePeak),
         dialog.empty() ? noDialog : "dialog --msgbox", kibText(dialogPeak)},
        {"", "", "ncurses, the same cells", kibText(cursesPeak)},
        {"Peak resident memory, start to the end of a whole design", kibText(atRepeat.peakBytes),
         dialog.empty() ? noDialog : "dialog --msgbox", kibText(dialogPeak)},
    };

    char date[32];
    std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    if (markdown) {
        std::printf("Measured %s on a machine with %ld cores; 80 x 25 pseudo-terminal, "
                    "TERM=xterm-256color.\n\n",
                    date, cores);
        std::printf("| Figure | molveran | Beside | Its figure |\n|---|---|---|---|\n");
        for (const Row& r : rows) {
            std::printf("| %s | %s | %s | %s |\n", r.figure.c_str(), r.ours.c_str(),
                        r.neighbour.c_str(), r.theirs.c_str());
        }
        return 0;
    }
    std::printf("molveran-measure, %s, %ld cores, 80 x 25 pseudo-terminal, TERM=xterm-256color\n\n",
                date, cores);
    std::printf("%-66s %-12s %-26s %s\n", "figure", "molveran", "beside", "its figure");
    for (const Row& r : rows) {
        std::printf("%-66s %-12s %-26s %s\n", r.figure.c_str(), r.ours.c_str(), r.neighbour.c_str(),
                    r.theirs.c_str());
    }
    return 0;
}
