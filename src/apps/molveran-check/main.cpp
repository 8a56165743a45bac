// molveran-check: reads four answers as molveran's entry form does, computes the design as the
// program does, simulates its netlist (the one molveran-netlist prints) with ngspice linked as
// a library, and says what a builder of the circuit will get.

#include "CheckReport.h"
#include "ProgramData.h"
#include "ProgramOptions.h"
#include "TerminalPicture.h"
#include "netlist/AnswersNetlist.h"
#include "platform/AsciiText.h"
#include "platform/FileDescriptor.h"
#include "platform/FileWrite.h"
#include "platform/Utf8.h"
#include "platform/image/PngImage.h"
#include "platform/terminal/WindowSize.h"
#include "present/PartsList.h"
#include "simulate/DesignCheck.h"
#include "simulate/Oscillation.h"
#include "simulate/Spread.h"
#include "simulate/SpreadPlot.h"
#include "simulate/Suggestions.h"
#include "simulate/Verdict.h"
#include "simulate/WaveformPlot.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view name = "molveran-check";

constexpr molveran::ProgramText program{
    "molveran-check",
    "usage: molveran-check [OPTIONS] [--] TYPE SUPPLY FREQUENCY TOLERANCE [OPTIONS]\n"
    "\n"
    "The four answers exactly as they would be typed into molveran's form: N or P (an\n"
    "empty answer is ENTER alone and means NPN), the supply voltage (negative for PNP),\n"
    "the frequency in hertz and the resistor tolerance (1, 5 or 10). The design is\n"
    "computed as the program computes it, and its netlist (the one molveran-netlist\n"
    "prints) is simulated with ngspice. Prints the parts list as the program shows it,\n"
    "R2/R1, the frequency the rounded values give by the design rule, the simulated\n"
    "frequency, duty cycle and swing at both outputs, and a verdict with its reason:\n"
    "\n"
    "  holds               within 5 % of the frequency asked for\n"
    "  runs fast, slow     steady, but further away (by how much, and why)\n"
    "  erratic             it switches, but not steadily\n"
    "  does not oscillate  it stops switching (it latches, for instance)\n"
    "  did not finish      the simulation needed more work or time than a check may take\n"
    "\n"
    "Where the terminal shows images (sixel, kitty, iTerm2), a plot of both collector\n"
    "voltages and Q1's base voltage over a few periods stands between the figures and\n"
    "the verdict, which comes last; in a terminal, lines are wrapped at words to its\n"
    "width.\n"
    "\n"
    "Where the design does not hold, answers nearby at the same frequency (the supply,\n"
    "the other type, the tolerance) are simulated, and those that hold are offered,\n"
    "nearest first (\"Try: ...\"), or the closest where none does.\n"
    "\n"
    "Options stand before or after the answers; a value follows its option or an \"=\"\n"
    "(--log=FILE). A negative supply is an answer, not an option.\n"
    "\n"
    "  --png FILE     also write the plot as a PNG file\n"
    "  --json         print every figure as one JSON object instead, and no picture\n"
    "  --no-picture   no picture in the terminal\n"
    "  --log FILE     where ngspice's own output goes, each run after a heading line\n"
    "                 (default: molveran-check.log in $XDG_STATE_HOME/molveran, or\n"
    "                 ~/.local/state/molveran)\n"
    "  --time-limit SECONDS\n"
    "                 how long the simulation may take on the clock (default 5)\n"
    "  --spread[=N]   also build the design N times (default 200) with real parts:\n"
    "                 each resistor within its tolerance class, each capacitor within\n"
    "                 --cap-tolerance, each transistor's current gain over its data\n"
    "                 sheet's range; where their frequencies land, as figures and a\n"
    "                 histogram (the plot)\n"
    "  --cap-tolerance PERCENT\n"
    "                 the capacitors' tolerance for --spread (default 10)\n"
    "  --seed N       the random draw of --spread (default 1: the same builds each time)\n"
    "  --no-suggestions\n"
    "                 offer no other answers\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "  --             ends the options: what follows is answers only\n"
    "\n"
    "Exit status:\n"
    "  0  the design holds\n"
    "  1  the design or the simulation failed (a missing table or model card, or\n"
    "     ngspice could not simulate it), or the report or plot could not be written\n"
    "  2  the form would refuse an answer (its own message goes to standard error), an\n"
    "     answer is Q or S, or the command line is wrong\n"
    "  3  it oscillates, but runs fast, slow or erratically\n"
    "  4  it does not oscillate\n"
    "  5  the simulation did not finish\n"};

// The status 2 is for a wrong command line; main returns it as it stands. Only the count of
// answers is reported here, the other complaints go through refuseCommandLine.
int usage(std::string_view why) {
    std::cerr << name << ": " << why << "\nusage: " << name
              << " [OPTIONS] TYPE SUPPLY FREQUENCY TOLERANCE (see --help)\n";
    return 2;
}

// Where ngspice's output goes unless --log says otherwise: molveran-check.log in
// $XDG_STATE_HOME/molveran or ~/.local/state/molveran, made where missing; nothing, after a
// warning, where it cannot be made.
std::optional<std::filesystem::path> defaultLog() {
    std::filesystem::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/') {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/') {
        state = std::filesystem::path(home) / ".local" / "state";
    } else {
        return std::nullopt;
    }
    std::error_code ec;
    std::filesystem::create_directories(state / "molveran", ec);
    if (ec) {
        std::cerr << name << ": warning: ngspice's output is not kept: cannot make "
                  << molveran::shownSafely((state / "molveran").string()) << ": " << ec.message()
                  << "\n";
        return std::nullopt;
    }
    return state / "molveran" / "molveran-check.log";
}

// The default log grows by a run each time; beyond this it starts anew, the runs before kept
// as molveran-check.log.old.
constexpr std::uintmax_t largestDefaultLog = std::uintmax_t{1} << 20;

// Appends the run's output of ngspice to the log, after a line that says which run it is, in
// one write: checks that run at once keep their runs apart. False, after a warning, where it
// cannot be written.
bool appendLog(const std::filesystem::path& path, bool rotate, const std::string& heading,
               const std::string& output) {
    if (rotate) {
        std::error_code ec;
        if (std::filesystem::file_size(path, ec) > largestDefaultLog && !ec) {
            std::filesystem::rename(path, path.string() + ".old", ec);
        }
    }
    const std::string text = heading + (output.empty() ? "(ngspice printed nothing)\n" : output);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    const bool written = fd >= 0 && molveran::writeAll(fd, text);
    const int error = errno;
    if (fd >= 0 && ::close(fd) != 0 && written) {
        std::cerr << name << ": warning: ngspice's output is not kept: cannot write "
                  << molveran::shownSafely(path.string()) << ": " << std::strerror(errno) << "\n";
        return false;
    }
    if (!written) {
        std::cerr << name << ": warning: ngspice's output is not kept: cannot write "
                  << molveran::shownSafely(path.string()) << ": " << std::strerror(error) << "\n";
        return false;
    }
    return true;
}

// The line before a run's output in the log: when, which process, which answers.
std::string logHeading(const std::array<std::string, 4>& answers) {
    char when[64] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (::localtime_r(&now, &local) != nullptr) {
        std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    }
    std::string line = "==== molveran-check " + std::string(molveran::programVersion()) + ", " +
                       when + ", process " + std::to_string(::getpid()) + ", answers";
    for (const std::string& a : answers) {
        line += " \"" + molveran::shownSafely(a) + "\"";
    }
    return line + "\n";
}

// Writes the report on standard output; false, after a line on standard error, where it could
// not be written whole (a full disk, a closed descriptor).
bool writeReport(const std::string& text) {
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    int error = errno;
    if (std::fflush(stdout) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        std::cerr << name << ": cannot write the report: " << std::strerror(error) << "\n";
    }
    return written;
}

// The histogram's title line: what was built.
std::string spreadTitle(const molveran::SpreadResult& s, const molveran::DesignRecord& d) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%d builds: resistors within %g %%, capacitors %g %%, hFE %g to %g (%s)",
                  s.builds, s.resistorTolerance, s.settings.capacitorTolerance, s.gain.low,
                  s.gain.high, d.transistorPart.c_str());
    return text;
}

struct Options {
    std::optional<std::string> png;
    std::optional<std::string> log;
    bool json = false;
    bool picture = true;
    std::chrono::milliseconds timeLimit{molveran::CheckLimits{}.time};
    std::optional<molveran::SpreadSettings> spread;
    double capacitorTolerance = molveran::SpreadSettings{}.capacitorTolerance;
    std::uint64_t seed = molveran::SpreadSettings{}.seed;
    bool suggestions = true;
    std::vector<std::string> answers;
};

} // namespace

int main(int argc, char** argv) {
    using namespace molveran;
    Options options;
    // Options stand before or after the answers, as with any tool of the kind; "--" ends them.
    // An answer may begin with "-" (a PNP supply): only "--" and the standard "-h" are taken
    // for options.
    bool answersOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (answersOnly || !arg.starts_with("-") || (!arg.starts_with("--") && arg != "-h")) {
            options.answers.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            answersOnly = true;
            continue;
        }
        if (auto status = answerStandardOption(program, arg)) {
            return *status;
        }
        // An option's value follows it, or its "=".
        const std::size_t equals = arg.find('=');
        const std::string_view option = arg.substr(0, equals);
        std::optional<std::string_view> attached;
        if (equals != std::string_view::npos) {
            attached = arg.substr(equals + 1);
        }
        auto value = [&]() -> std::optional<std::string_view> {
            if (attached) {
                return attached;
            }
            if (i + 1 < argc) {
                return std::string_view(argv[++i]);
            }
            return std::nullopt;
        };
        auto seconds = [](std::string_view text) -> std::optional<double> {
            const std::string copy(text);
            char* end = nullptr;
            const double number = std::strtod(copy.c_str(), &end);
            if (copy.empty() || *end != '\0' || !(number > 0) || number > 3600) {
                return std::nullopt;
            }
            return number;
        };
        // A whole number from min to max.
        auto whole = [](std::string_view text, long long min,
                        long long max) -> std::optional<long long> {
            const std::string copy(text);
            char* end = nullptr;
            errno = 0;
            const long long number = std::strtoll(copy.c_str(), &end, 10);
            if (copy.empty() || *end != '\0' || errno != 0 || number < min || number > max) {
                return std::nullopt;
            }
            return number;
        };
        if ((option == "--json" || option == "--no-picture" || option == "--no-suggestions") &&
            attached) {
            return refuseCommandLine(program, std::string(option) + " takes no value");
        }
        if (option == "--spread") {
            // Its count only after "=": an answer may follow it.
            options.spread.emplace();
            if (attached) {
                const std::optional<long long> builds = whole(*attached, 1, 10000);
                if (!builds) {
                    return refuseCommandLine(program,
                                             "--spread=N needs a number of builds (1 to 10000)");
                }
                options.spread->builds = static_cast<int>(*builds);
            }
        } else if (option == "--cap-tolerance") {
            const std::optional<std::string_view> text = value();
            const std::string copy(text.value_or(""));
            char* end = nullptr;
            const double percent = std::strtod(copy.c_str(), &end);
            if (copy.empty() || *end != '\0' || !(percent >= 0) || percent > 50) {
                return refuseCommandLine(program, "--cap-tolerance needs a percentage (0 to 50)");
            }
            options.capacitorTolerance = percent;
        } else if (option == "--seed") {
            const std::optional<std::string_view> text = value();
            const std::optional<long long> seed =
                text ? whole(*text, 0, std::numeric_limits<long long>::max()) : std::nullopt;
            if (!seed) {
                return refuseCommandLine(program, "--seed needs a whole number");
            }
            options.seed = static_cast<std::uint64_t>(*seed);
        } else if (option == "--no-suggestions") {
            options.suggestions = false;
        } else if (option == "--json") {
            options.json = true;
        } else if (option == "--no-picture") {
            options.picture = false;
        } else if (option == "--time-limit") {
            const std::optional<std::string_view> text = value();
            const std::optional<double> limit = text ? seconds(*text) : std::nullopt;
            if (!limit) {
                return refuseCommandLine(program,
                                         "--time-limit needs a number of seconds (up to 3600)");
            }
            options.timeLimit = std::chrono::milliseconds(static_cast<long long>(*limit * 1000));
        } else if (option == "--png" || option == "--log") {
            const std::optional<std::string_view> file = value();
            if (!file || file->empty()) {
                return refuseCommandLine(program, std::string(option) + " needs a file name");
            }
            (option == "--png" ? options.png : options.log) = std::string(*file);
        } else {
            return refuseCommandLine(program, "unknown option " + std::string(arg));
        }
    }
    if (options.answers.size() != 4) {
        return usage("four answers are needed, " + std::to_string(options.answers.size()) +
                     " given");
    }

    CheckReport result;
    FormAnswers answers;
    for (std::size_t i = 0; i < 4; ++i) {
        answers.answers[i] = options.answers[i];
        result.answers[i] = options.answers[i];
    }

    const std::optional<std::filesystem::path> found = findProgramData(program);
    if (!found) {
        return 1;
    }
    // The netlist molveran-netlist prints for the same answers.
    AnswersNetlist made = netlistOfAnswers(answers, *found);
    if (made.outcome != AnswersNetlist::Outcome::Written) {
        std::cerr << name << ": " << shownSafely(made.message) << "\n";
        return made.outcome == AnswersNetlist::Outcome::Refused ? 2 : 1;
    }
    result.design = made.design;
    const std::string& card = made.modelCard;
    const std::string& netlist = made.netlist;

    const bool rotate = !options.log;
    std::optional<std::filesystem::path> logPath =
        options.log ? std::optional<std::filesystem::path>(*options.log) : defaultLog();

    // The netlist molveran-netlist prints, its caption included; the waveforms for the plot.
    CheckRequest request{result.design, card, netlist, true};
    CheckLimits limits;
    limits.time = options.timeLimit;
    CheckResult checked = checkDesign(std::move(request), limits);

    if (logPath && appendLog(*logPath, rotate, logHeading(result.answers), checked.log)) {
        result.logFile = logPath->string();
    }
    if (checked.state == CheckResult::State::Failed) {
        std::cerr << name << ": " << shownSafely(checked.failure) << "\n";
        if (result.logFile) {
            std::cerr << name << ": ngspice's output is in " << shownSafely(*result.logFile)
                      << "\n";
        }
        return 1;
    }
    const SimulationRun& run = checked.run;
    result.oscillation = checked.oscillation;
    result.verdict = checked.verdict;
    result.partsList = partsListText(result.design);
    result.ruleHertz = ruleFrequency(result.design);
    result.netlistMeasurements = run.measurements;

    const double hertz = result.design.frequencyHz;
    // Where the design does not hold: the nearby answers that do, each simulated.
    if (options.suggestions && result.verdict.kind != Verdict::Kind::Holds) {
        result.suggestions = suggestionsFor(answers, result.design, *found);
    }
    // The spread of real parts: the histogram is then the picture.
    if (options.spread) {
        options.spread->capacitorTolerance = options.capacitorTolerance;
        options.spread->seed = options.seed;
        std::string why;
        result.spread = spreadOf(result.design, card, *options.spread, why);
        if (!result.spread) {
            std::cerr << name << ": no spread: " << shownSafely(why) << "\n";
            return 1;
        }
    }

    const bool traces = run.traces.time.size() >= 2;
    const std::string title =
        std::string(result.design.isPnp ? "PNP " : "NPN ") + shownSafely(options.answers[1]) +
        " V, " + frequencyText(hertz) + ", " + shownSafely(options.answers[3]) + " % resistors\n" +
        (result.spread ? spreadTitle(*result.spread, result.design) : result.verdict.summary);
    const PlotWindow window = plotWindow(result.oscillation, hertz);
    // The plot at a width: the spread's histogram, or the waveforms.
    const bool plottable = result.spread || traces;
    auto plot = [&](int width) {
        return result.spread
                   ? plotSpread(*result.spread, hertz, title, width)
                   : plotWaveforms(run.traces, result.oscillation, window, title, width).image;
    };
    if (options.png && !plottable) {
        std::cerr << name << ": no plot: the simulation was stopped before it gave waveforms\n";
    } else if (options.png) {
        try {
            writePngFile(*options.png, plot(plotWidth));
            result.plotFile = *options.png;
        } catch (const std::exception& e) {
            std::cerr << name << ": " << shownSafely(e.what()) << "\n";
            return 1;
        }
    }

    // The terminal is asked before the report is printed, so that answers it sends late arrive
    // while the program still listens.
    std::optional<TerminalPictures> pictures;
    if (options.picture && !options.json && plottable) {
        pictures.emplace();
    }
    if (options.json) {
        return writeReport(reportJson(result)) ? result.verdict.exitStatus() : 1;
    }
    // In a terminal the verdict and why are wrapped at words to its width, and come last, after
    // the plot, so that they are what stands on the screen when the check ends.
    const std::optional<WindowSize> terminal = windowSizeOf(STDOUT_FILENO);
    const int width = terminal ? terminal->cells.columns : 0;
    // In the character set of the locale (ASCII alone where it is not UTF-8); JSON is UTF-8.
    if (!writeReport(textForLocale(reportFindings(result, width)))) {
        return 1;
    }
    // The plot is as wide as the terminal allows, up to its own width; in one too narrow for its
    // smallest width the report stands alone.
    if (pictures && pictures->room() && pictures->room()->widthInPixels() >= smallestPlotWidth) {
        pictures->show(plot(std::min(plotWidth, pictures->room()->widthInPixels())));
    }
    if (!writeReport(textForLocale(reportConclusion(result, width)))) {
        return 1;
    }
    return result.verdict.exitStatus();
}
