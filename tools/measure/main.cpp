// molveran-measure: how lean the program is in a terminal, each figure beside a neighbour
// measured in the same run on the same pseudo-terminal (80 x 25, TERM=xterm-256color, read
// through libvterm):
//
//   - bytes sent for the whole title screen and for one character typed at its prompt, beside
//     ncurses drawing the same cells (molveran-ncurses-title);
//   - bytes and time for a key typed at the title's prompt, with the text screen in cells and
//     as a picture (kitty, sixel) in a terminal of pixels too small for its cells;
//   - time from start to the complete title screen, beside dialog --msgbox and the ncurses
//     program (medians);
//   - processor time used while idle at a line prompt and at the repeat prompt;
//   - peak resident memory of a whole design, beside dialog and the ncurses program.
//
//   - time and bytes a design of many designs typed ahead, in a sixel terminal and in one that
//     gets the cell picture;
//   - the canvas as a sixel, a PNG (kitty, iTerm2) and the cell picture, beside img2sixel,
//     zopflipng and chafa -f symbols run on a PNG of the same canvas (Pictures.cpp);
//   - molveran-window on an X display, idle with the cursor blinking and at the repeat prompt,
//     beside the same program drawing through SDL's GL renderer (Window.cpp);
//   - the web page's bytes to its first frame and the time to it, beside a minimal canvas page
//     (Page.cpp, with page.mjs in headless Chromium).
//
// Subjects that stand beside each other are run alternately (A B A B ...), so that drift on a
// shared machine falls on each alike.
//
//   molveran-measure [--runs N] [--idle-seconds S] [--designs N] [--window-runs N]
//                    [--only SECTION] [--markdown]
//
// --only runs one section of the table: terminal, pictures, enter, window or page; or startup, the
// start-up times alone (rows of the terminal section, for work on start-up). The window's subjects
// have runs of their own (5 unless told), as each run waits 2 x S seconds.
//
// The programs are found beside this tool's build; the neighbours on PATH: dialog, img2sixel
// (Debian's libsixel-bin), zopflipng (zopfli), chafa, and ImageMagick's convert to decode
// sixels (scripts/install-deps test installs them). A row says so when one is missing.

#include "Measure.h"
#include "Terminals.h"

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
using measure::format;
using measure::median;
using measure::ms;
using measure::msText;
using measure::Row;
using measure::sixelTerminal;
using measure::terminal;
using molveran::test::PtyProgram;

const std::string program = MOLVERAN_PROGRAM;
const std::string ncursesTitle = MOLVERAN_NCURSES_TITLE;

constexpr const char* titleFooter = "Press <ENTER> to continue.";
constexpr const char* dialogText = "A box with one line of text.";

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

// One subject of an alternating measurement: a program and when its screen is complete.
struct Subject {
    std::vector<std::string> argv;
    bool (*shown)(PtyProgram&);
};

// The start-up times of the subjects, run alternately (A B C A B C ...), so that whatever else
// the machine does meanwhile falls on each of them alike and cannot move their ratio.
std::vector<std::vector<double>> startupTimes(const std::vector<Subject>& subjects, int runs) {
    std::vector<std::vector<double>> t(subjects.size());
    for (int i = 0; i < runs; ++i) {
        for (std::size_t s = 0; s < subjects.size(); ++s) {
            double v = startupMs(subjects[s].argv, subjects[s].shown);
            if (v >= 0) {
                t[s].push_back(v);
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    return t;
}

// ---- Designs typed ahead -------------------------------------------------------------------

struct TypedAhead {
    double msPerDesign = -1;
    double bytesPerDesign = -1;
    double cpuMsPerDesign = -1; // processor time, every thread
};

// `designs` designs typed at once (from the form to the last repeat prompt): the time and the
// bytes sent per design. At most 600 or so: the program keeps 8192 keys typed ahead, as a
// keyboard buffer does, and drops the rest.
TypedAhead designsTypedAhead(PtyProgram::Options options, int designs) {
    TypedAhead r;
    PtyProgram run(program, std::move(options));
    if (!run.waitFor([&] { return titleShown(run); }, 10s)) {
        return r;
    }
    run.type("\r");
    if (!run.waitFor([&] { return run.shows("NPN design or PNP design."); }, 10s)) {
        return r;
    }
    run.waitQuiet(200ms, 5s);
    const std::size_t before = run.output().size();
    const double cpuBefore = run.cpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    // In pieces of whole designs that the terminal's input buffer takes at once.
    for (int i = 0; i < designs; i += 25) {
        std::string keys;
        for (int j = i; j < std::min(designs, i + 25); ++j) {
            keys += std::string("N\r9\r1000\r5\r") + (j + 1 < designs ? "y" : "");
        }
        run.type(keys);
        run.pump(1ms);
    }
    // The last repeat prompt: as text in the cell picture, or the picture sent at last.
    auto done = [&] {
        return run.shows("Do you wish to do another Y/N") ||
               run.output().find("\x1bP0;1;0q", before) != std::string::npos;
    };
    if (!run.waitFor(done, 120s)) {
        return r;
    }
    run.waitQuiet(200ms, 10s);
    r.msPerDesign = ms(run.lastOutput() - start) / designs;
    r.bytesPerDesign = static_cast<double>(run.output().size() - before) / designs;
    r.cpuMsPerDesign = (run.cpuSeconds() - cpuBefore) * 1000.0 / designs;
    return r;
}

// ---- Typing ----------------------------------------------------------------------------------

// A terminal with pixels too small for the text screen's cells: kitty's default window (640 x
// 400 pixels, 71 x 22 cells of 9 x 18), which shows the text screen as a picture; by the kitty
// protocol, or by sixel where `sixel`.
PtyProgram::Options smallPixelTerminal(bool sixel) {
    PtyProgram::Options o = terminal(22, 71);
    o.pixelWidth = 71 * 9;
    o.pixelHeight = 22 * 18;
    o.answers = PtyProgram::Options::Answers{};
    o.answers->cellSize = "\x1b[6;18;9t";
    if (sixel) {
        o.environment[0] = "TERM=xterm";
        o.answers->deviceAttributes = "\x1b[?63;1;2;4;6;9;15;16;22;28c";
    } else {
        o.environment[0] = "TERM=xterm-kitty";
        o.answers->deviceAttributes = "\x1b[?62;c";
        o.answers->kitty = "\x1b_Gi=31;OK\x1b\\";
        o.answers->version = "\x1bP>|kitty(0.26.5)\x1b\\";
    }
    return o;
}

struct KeyCost {
    double ms = -1;    // median, from the key typed to the last byte it brought
    double bytes = -1; // mean
};

// `keys` characters typed at the title's prompt one at a time, each once the screen is quiet.
KeyCost typedKeys(PtyProgram::Options options, bool shownAsText, int keys) {
    KeyCost c;
    PtyProgram run(program, std::move(options));
    auto shown = [&] { return shownAsText ? titleShown(run) : run.output().size() > 10000; };
    if (!run.waitFor(shown, 10s)) {
        return c;
    }
    run.waitQuiet(300ms, 5s);
    std::vector<double> times;
    std::size_t bytes = 0;
    for (int i = 0; i < keys; ++i) {
        const std::size_t before = run.output().size();
        const auto typed = std::chrono::steady_clock::now();
        run.type(i % 2 == 0 ? "a" : "\x7f"); // a character, then Backspace: the line stays short
        if (!run.waitFor([&] { return run.output().size() > before; }, 5s)) {
            return c;
        }
        run.waitQuiet(100ms, 5s);
        times.push_back(ms(run.lastOutput() - typed));
        bytes += run.output().size() - before;
    }
    c.ms = median(times);
    c.bytes = static_cast<double>(bytes) / keys;
    return c;
}

std::string keyText(const KeyCost& k) {
    return k.ms < 0 ? "failed" : format("%.0f B, ", k.bytes) + format("%.2f ms", k.ms);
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

std::string bytesText(std::size_t b, bool ok) {
    return ok ? std::to_string(b) + " B" : "failed";
}

std::string kibText(std::size_t b) {
    return b == 0 ? "failed" : std::to_string(b / 1024) + " KiB";
}

std::string aheadText(const TypedAhead& a) {
    if (a.msPerDesign < 0) {
        return "failed";
    }
    return format("%.2f ms, ", a.msPerDesign) + format("%.0f B", a.bytesPerDesign) +
           format(", %.2f ms processor time", a.cpuMsPerDesign);
}

int intArgument(const char* text) {
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || v < 1 || v > 100000) {
        std::fprintf(stderr, "molveran-measure: not a count: %s\n", text);
        std::exit(2);
    }
    return static_cast<int>(v);
}

// The program and its neighbours in the terminal: itself, ncurses and dialog where installed.
std::vector<Subject> terminalSubjects(const std::string& dialog) {
    std::vector<Subject> subjects = {{{program}, titleShown}, {{ncursesTitle}, titleShown}};
    if (!dialog.empty()) {
        subjects.push_back({dialogArgs(dialog), dialogShown});
    }
    return subjects;
}

// The time from start to the complete title screen, beside dialog and ncurses.
std::vector<Row> startupRows(const measure::Settings& settings) {
    const std::string dialog = findDialog();
    std::fprintf(stderr, "measuring start-up times (%d runs each, alternately)...\n",
                 settings.runs);
    auto startTimes = startupTimes(terminalSubjects(dialog), settings.runs);
    std::vector<double> dialogStart = dialog.empty() ? std::vector<double>{} : startTimes[2];
    const std::string runsText = " (median of " + std::to_string(settings.runs) + ")";
    // Ours as a multiple of each neighbour's, from the medians.
    std::string ours = msText(startTimes[0]);
    if (!startTimes[0].empty() && !startTimes[1].empty()) {
        ours += format(" (%.2f x ncurses", median(startTimes[0]) / median(startTimes[1]));
        ours += dialogStart.empty()
                    ? ")"
                    : format(", %.2f x dialog)", median(startTimes[0]) / median(dialogStart));
    }
    return {
        {"Time from start to the complete title screen" + runsText + ", goal <= 1.0 x ncurses",
         ours, dialog.empty() ? "dialog not installed" : "dialog --msgbox", msText(dialogStart)},
        {"", "", "ncurses, the same cells", msText(startTimes[1])},
    };
}

// The program in a pseudo-terminal, beside ncurses and dialog.
std::vector<Row> terminalRows(const measure::Settings& settings) {
    const std::string dialog = findDialog();
    const int idleSeconds = settings.idleSeconds;
    const int typedDesigns = settings.designs;
    const auto idle = std::chrono::seconds(idleSeconds);

    std::fprintf(stderr, "measuring bytes...\n");
    ScreenBytes ours = screenBytes(program);
    ScreenBytes curses = screenBytes(ncursesTitle);

    std::vector<Row> startup = startupRows(settings);

    constexpr int typingKeys = 20;
    std::fprintf(stderr, "measuring %d keys typed in cells and in pictures...\n", typingKeys);
    KeyCost inCells = typedKeys(terminal(), true, typingKeys);
    KeyCost inKitty = typedKeys(smallPixelTerminal(false), false, typingKeys);
    KeyCost inSixel = typedKeys(smallPixelTerminal(true), false, typingKeys);

    std::fprintf(stderr, "measuring %d designs typed ahead (sixel, cells)...\n", typedDesigns);
    TypedAhead sixelAhead = designsTypedAhead(sixelTerminal(), typedDesigns);
    TypedAhead cellsAhead = designsTypedAhead(terminal(31, 80), typedDesigns);

    std::fprintf(stderr, "measuring processor time while idle (2 x %d s)...\n", idleSeconds);
    Idle atTitle = idleAtTitle(idle);
    Idle atRepeat = idleAtRepeatPrompt(idle);

    // Each subject in turn, as above, the median of the runs: which pages of a shared library
    // a process maps (the kernel maps neighbouring pages of the page cache with each it needs)
    // varies by some tens of KiB from run to run.
    const int peakRuns = std::min(settings.runs, 9);
    std::fprintf(stderr, "measuring peak memory (%d runs each, alternately)...\n", peakRuns);
    const std::vector<Subject> subjects = terminalSubjects(dialog);
    std::vector<std::vector<double>> peaksOf(subjects.size());
    for (int i = 0; i < peakRuns; ++i) {
        for (std::size_t s = 0; s < subjects.size(); ++s) {
            if (std::size_t peak = peakAtPrompt(subjects[s].argv, subjects[s].shown); peak > 0) {
                peaksOf[s].push_back(static_cast<double>(peak));
            }
        }
    }
    auto peakOf = [&](std::size_t s) {
        return s < peaksOf.size() && !peaksOf[s].empty()
                   ? static_cast<std::size_t>(median(peaksOf[s]))
                   : std::size_t{0};
    };
    const std::size_t titlePeak = peakOf(0);
    const std::size_t cursesPeak = peakOf(1);
    const std::size_t dialogPeak = dialog.empty() ? 0 : peakOf(2);

    const std::string idleText = std::to_string(idleSeconds) + " s";
    const std::string noDialog = "dialog not installed";
    return {
        {"Bytes sent for one character typed at the title prompt", bytesText(ours.typed, ours.ok),
         "ncurses, the same change", bytesText(curses.typed, curses.ok)},
        {"Bytes sent for the whole title screen (from start), goal <= 0.7 x",
         bytesText(ours.title, ours.ok) +
             (ours.ok && curses.ok && curses.title > 0
                  ? format(" (%.2f x)",
                           static_cast<double>(ours.title) / static_cast<double>(curses.title))
                  : ""),
         "ncurses, the same cells", bytesText(curses.title, curses.ok)},
        {"A key typed at the title prompt: bytes, time to its last byte (median of " +
             std::to_string(typingKeys) + "), text in cells",
         keyText(inCells), "text as a kitty picture, 71 x 22", keyText(inKitty)},
        {"", "", "text as a sixel picture, 71 x 22", keyText(inSixel)},
        startup[0],
        startup[1],
        {"Processor time while idle " + idleText + " at the title's line prompt",
         atTitle.seconds < 0 ? "failed" : format("%.6f s", atTitle.seconds), "target", "0 s"},
        {"Processor time while idle " + idleText + " at the repeat prompt (canvas)",
         atRepeat.seconds < 0 ? "failed" : format("%.6f s", atRepeat.seconds), "target", "0 s"},
        {"Peak resident memory, start to the title's prompt (median of " +
             std::to_string(peakRuns) + "), goal <= 1.1 x ncurses",
         kibText(titlePeak) +
             (titlePeak > 0 && cursesPeak > 0
                  ? format(" (%.2f x ncurses)",
                           static_cast<double>(titlePeak) / static_cast<double>(cursesPeak))
                  : ""),
         dialog.empty() ? noDialog : "dialog --msgbox", kibText(dialogPeak)},
        {"", "", "ncurses, the same cells", kibText(cursesPeak)},
        {"Peak resident memory, start to the end of a whole design", kibText(atRepeat.peakBytes),
         dialog.empty() ? noDialog : "dialog --msgbox", kibText(dialogPeak)},
        {std::to_string(typedDesigns) +
             " designs typed ahead, sixel terminal: time, bytes and processor time a design",
         aheadText(sixelAhead), "", ""},
        {std::to_string(typedDesigns) +
             " designs typed ahead, cell picture: time, bytes and processor time a design",
         aheadText(cellsAhead), "", ""},
    };
}

} // namespace

int main(int argc, char** argv) {
    measure::Settings settings;
    std::string only; // one section's name: only that section runs
    bool markdown = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            settings.runs = intArgument(argv[++i]);
        } else if (a == "--idle-seconds" && i + 1 < argc) {
            settings.idleSeconds = intArgument(argv[++i]);
        } else if (a == "--designs" && i + 1 < argc) {
            settings.designs = intArgument(argv[++i]);
        } else if (a == "--window-runs" && i + 1 < argc) {
            settings.windowRuns = intArgument(argv[++i]);
        } else if (a == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else if (a == "--markdown") {
            markdown = true;
        } else {
            std::fprintf(stderr, "usage: molveran-measure [--runs N] [--idle-seconds S] "
                                 "[--designs N] [--window-runs N] "
                                 "[--only terminal|startup|pictures|enter|window|page] "
                                 "[--markdown]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    struct Section {
        std::string name;
        std::vector<Row> (*rows)(const measure::Settings&);
        bool partOfAnother; // run alone only (--only), its rows being another section's too
    };
    const std::vector<Section> sections = {
        {"terminal", terminalRows, false},         {"startup", startupRows, true},
        {"pictures", measure::pictureRows, false}, {"enter", measure::enterRows, false},
        {"window", measure::windowRows, false},    {"page", measure::pageRows, false}};
    std::vector<Row> rows;
    bool known = only.empty();
    for (const auto& [name, measureSection, partOfAnother] : sections) {
        if (only.empty() ? !partOfAnother : only == name) {
            known = true;
            std::vector<Row> more = measureSection(settings);
            rows.insert(rows.end(), more.begin(), more.end());
        }
    }
    if (!known) {
        std::fprintf(stderr, "molveran-measure: no section %s\n", only.c_str());
        return 2;
    }

    char date[32];
    std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    long cores = sysconf(_SC_NPROCESSORS_ONLN);
    if (markdown) {
        std::printf("Measured %s on a machine with %ld cores; the terminal rows in an 80 x 25 "
                    "pseudo-terminal, TERM=xterm-256color.\n\n",
                    date, cores);
        std::printf("| Figure | molveran | Beside | Its figure |\n|---|---|---|---|\n");
        for (const Row& r : rows) {
            std::printf("| %s | %s | %s | %s |\n", r.figure.c_str(), r.ours.c_str(),
                        r.neighbour.c_str(), r.theirs.c_str());
        }
        return 0;
    }
    std::printf("molveran-measure, %s, %ld cores; the terminal rows in an 80 x 25 pseudo-terminal, "
                "TERM=xterm-256color\n\n",
                date, cores);
    std::printf("%-66s %-12s %-26s %s\n", "figure", "molveran", "beside", "its figure");
    for (const Row& r : rows) {
        std::printf("%-66s %-12s %-26s %s\n", r.figure.c_str(), r.ours.c_str(), r.neighbour.c_str(),
                    r.theirs.c_str());
    }
    return 0;
}
