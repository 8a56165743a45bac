// molveran-check: reads four answers as molveran's entry form does, computes the design as the
// program does, simulates its netlist (the one molveran-netlist prints) with ngspice linked as
// a library, and says what a builder of the circuit will get.

#include "CheckReport.h"
#include "ProgramData.h"
#include "ProgramOptions.h"
#include "TerminalPicture.h"
#include "netlist/AnswersNetlist.h"
#include "platform/Utf8.h"
#include "platform/image/PngImage.h"
#include "present/PartsList.h"
#include "simulate/Oscillation.h"
#include "simulate/SpiceSimulator.h"
#include "simulate/Verdict.h"
#include "simulate/WaveformPlot.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view name = "molveran-check";

constexpr molveran::ProgramText program{
    "molveran-check",
    "usage: molveran-check [--png FILE] [--json] [--no-picture] [--log FILE] [--]\n"
    "                      TYPE SUPPLY FREQUENCY TOLERANCE\n"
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
    "\n"
    "Where the terminal shows images (sixel, kitty, iTerm2), a plot of both collector\n"
    "voltages and Q1's base voltage over a few periods follows the report.\n"
    "\n"
    "  --png FILE     also write the plot as a PNG file\n"
    "  --json         print every figure as one JSON object instead, and no picture\n"
    "  --no-picture   no picture in the terminal\n"
    "  --log FILE     where ngspice's own output goes (default: molveran-check.log in\n"
    "                 $XDG_STATE_HOME/molveran, or ~/.local/state/molveran)\n"
    "  --help         this text\n"
    "  --version      the version\n"
    "  --             ends the options (the answers may begin with -)\n"
    "\n"
    "Exit status:\n"
    "  0  the design holds\n"
    "  1  the design or the simulation failed (a missing table or model card, or\n"
    "     ngspice could not simulate it)\n"
    "  2  the form would refuse an answer (its own message goes to standard error), an\n"
    "     answer is Q or S, or the command line is wrong\n"
    "  3  it oscillates, but runs fast, slow or erratically\n"
    "  4  it does not oscillate\n"};

int usage(std::string_view why) {
    std::cerr << name << ": " << why << "\nusage: " << name
              << " [OPTIONS] TYPE SUPPLY FREQUENCY TOLERANCE (see --help)\n";
    return 2;
}

// Where ngspice's output goes unless --log says otherwise; nullopt without a home.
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
    return state / "molveran" / "molveran-check.log";
}

struct Options {
    std::optional<std::string> png;
    std::optional<std::string> log;
    bool json = false;
    bool picture = true;
    std::vector<std::string> answers;
};

} // namespace

int main(int argc, char** argv) {
    using namespace molveran;
    Options options;
    bool answersOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (answersOnly || options.answers.size() > 0) {
            options.answers.emplace_back(arg);
        } else if (auto status = answerStandardOption(program, arg)) {
            return *status;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--no-picture") {
            options.picture = false;
        } else if (arg == "--png" || arg == "--log") {
            if (i + 1 >= argc) {
                return refuseCommandLine(program, std::string(arg) + " needs a file name");
            }
            (arg == "--png" ? options.png : options.log) = argv[++i];
        } else if (arg == "--") {
            answersOnly = true;
        } else if (arg.starts_with("--")) {
            return refuseCommandLine(program, "unknown option " + std::string(arg));
        } else {
            // Answers may begin with "-" (a PNP supply).
            options.answers.emplace_back(arg);
        }
    }
    if (options.answers.size() != 4) {
        return usage("four answers are needed, " + std::to_string(options.answers.size()) +
                     " given");
    }

    CheckResult result;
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

    std::optional<std::filesystem::path> logPath =
        options.log ? std::optional<std::filesystem::path>(*options.log) : defaultLog();
    std::ofstream log;
    if (logPath) {
        log.open(*logPath, std::ios::trunc);
        if (log) {
            result.logFile = logPath->string();
        }
    }

    SimulationRun run;
    try {
        SpiceSimulator simulator(log.is_open() ? &log : nullptr);
        run = simulator.run(netlist);
    } catch (const SimulationError& e) {
        std::cerr << name << ": " << e.what() << "\n";
        if (result.logFile) {
            std::cerr << name << ": ngspice's output is in " << *result.logFile << "\n";
        }
        return 1;
    }
    log.close();

    const double supply = result.design.supplyVolts; // as entered: negative for a PNP design
    const double hertz = result.design.frequencyHz;
    result.oscillation = analyse(run, supply, hertz);
    result.verdict = judge(result.design, result.oscillation,
                           TransistorFigures::fromModelCard(card), run.traces.out1.back());
    result.partsList = partsListText(result.design);
    result.ruleHertz = ruleFrequency(result.design);
    result.netlistMeasurements = run.measurements;

    const std::string title = std::string(result.design.isPnp ? "PNP " : "NPN ") +
                              shownSafely(options.answers[1]) + " V, " + frequencyText(hertz) +
                              ", " + shownSafely(options.answers[3]) + " % resistors\n" +
                              result.verdict.summary;
    const PlotWindow window = plotWindow(result.oscillation, hertz);
    std::optional<WaveformPlot> plot;
    if (options.png) {
        plot = plotWaveforms(run.traces, result.oscillation, window, title);
    }
    if (options.png) {
        try {
            writePngFile(*options.png, plot->image);
            result.plotFile = *options.png;
        } catch (const std::exception& e) {
            std::cerr << name << ": cannot write the plot to " << *options.png << ": " << e.what()
                      << "\n";
            return 1;
        }
    }

    // The terminal is asked before the report is printed, so that answers it sends late arrive
    // while the program still listens.
    std::optional<TerminalPictures> pictures;
    if (options.picture && !options.json) {
        pictures.emplace();
    }
    std::cout << (options.json ? reportJson(result) : reportText(result)) << std::flush;
    // In the terminal the plot is as wide as the terminal allows, up to its own width; in one
    // too narrow for its smallest width the report stands alone.
    if (pictures && pictures->room() && pictures->room()->widthInPixels() >= smallestPlotWidth) {
        pictures->show(plotWaveforms(run.traces, result.oscillation, window, title,
                                     std::min(plotWidth, pictures->room()->widthInPixels()))
                           .image);
    }
    return result.verdict.exitStatus();
}
