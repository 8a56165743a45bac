// molveran in the terminal it is started from.

#include "Notice.h"
#include "ProgramData.h"
#include "ProgramOptions.h"
#include "ServiceChecker.h"
#include "SessionSummary.h"
#include "control/DesignCycle.h"
#include "platform/StandardDescriptors.h"
#include "platform/terminal/TerminalHost.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The --help text: the sizes with the figures the terminal host works out, and its notice in
// the program's words.
std::string helpText() {
    return R"(usage: molveran [--picture=auto|sixel|kitty|iterm2|cells] [--no-summary] [--help]
                [--version]

Designs a two-transistor astable multivibrator in the terminal it is started from:
answer the four questions of the form (N or P, the supply voltage, the frequency, the
resistor tolerance), and the schematic and the parts list appear.

)" + molveran::sizesHelp() +
           R"(
Ctrl+C at the notice ends the program at once, as an interrupt.

Keys: ENTER ends every answer; Q then ENTER quits, S then ENTER starts the design over;
Y or N at "Do you wish to do another". Ctrl+C at a question shows *Break*, waits for a
key and ends.

Example, a 9 V NPN design at 150 Hz with 5 % resistors, which holds:
  (ENTER)  N (ENTER)  9 (ENTER)  150 (ENTER)  5 (ENTER)
A warning: not every answer gives a circuit that works. The same at 1 kHz latches,
both transistors on, and does not oscillate at all:
  (ENTER)  N (ENTER)  9 (ENTER)  1000 (ENTER)  5 (ENTER)
While the schematic is shown, the design is simulated and the terminal's title says
which (for the second: "does not oscillate"), as does the row below the picture where
there is one; molveran-check takes the same answers and says it with its figures and
waveforms.

  --picture=MODE  how the schematic is shown: auto (the default) asks the terminal and
                  reads its variables; sixel, kitty or iterm2 send that kind of image;
                  cells draws it with characters. For a terminal recognised wrongly.
  --no-summary    print nothing at the end (by default, once the terminal is given
                  back, every design of the session is printed with its parts list
                  and its verdict, when standard output is the terminal the program
                  ran in)
  --help          this text
  --version       the version

Exit status 0 after Q, N, or Ctrl+C at a question and a key; 255 after a fatal error
(a table file missing or damaged); 1 when there is no terminal or no table files; 2 for
a bad command line. Ended by Ctrl+C at the notice or by a signal, it gives the terminal
back and ends by that signal (a shell shows 130 for Ctrl+C). See molveran(1).
)";
}

} // namespace

int main(int argc, char** argv) {
    using namespace molveran;
    // The help text is made only when asked for: it draws the title screen in memory.
    ProgramText program{"molveran", ""};
    std::string help;
    // --picture=MODE, and the options every program answers: before the standard descriptors
    // are made sure of, so that --help with standard output closed fails as it does in every
    // other program, rather than write to the /dev/null put in its place.
    std::optional<PictureMode> picture;
    bool summary = true;
    constexpr std::string_view pictureOption = "--picture=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") {
            help = helpText();
            program.help = help;
        }
        if (auto status = answerStandardOption(program, argument)) {
            return *status;
        }
        if (argument.starts_with(pictureOption)) {
            const std::string_view mode = argument.substr(pictureOption.size());
            picture = pictureModeNamed(mode);
            if (!picture && mode != "auto") {
                return refuseCommandLine(program, "unknown picture mode " + std::string(mode) +
                                                      " (auto, sixel, kitty, iterm2 or cells)");
            }
            continue;
        }
        if (argument == "--no-summary") {
            summary = false;
            continue;
        }
        return refuseArgument(program, argument);
    }
    if (!ensureStandardDescriptors()) {
        return 1; // not even standard error could be opened to say so
    }
    const std::optional<std::filesystem::path> data = findProgramData(program);
    if (!data) {
        return 1;
    }
    int status = 0;
    int signal = 0;
    // Each design is checked while it is shown; the check starts nothing before the first.
    ServiceChecker checker(*data);
    std::optional<SessionChecks> session;
    {
        std::optional<TerminalHost> host;
        try {
            host.emplace(picture);
            host->setNotice(molveranNotice);
            host->expectCanvases(schematicExamples);
        } catch (const TerminalUnavailable& e) {
            std::fprintf(stderr, "molveran: %s\n", e.what());
            return 1;
        } catch (const SignalEnd& end) {
            // Ended (or hung up) while the terminal was still being asked what it can do; what
            // was taken of it is given back already.
            endBySignal(end.signal);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "molveran: cannot start: %s\n", e.what());
            return 1;
        }
        session.emplace(*host, &checker);
        HostRelease release(*session, host);
        try {
            status = runProgram(*host, *data, &*session);
        } catch (const SignalEnd& end) {
            signal = end.signal;
        } catch (const std::exception& e) {
            // Not one of the program's own ends: give the terminal back first, then say why.
            release.release();
            std::fprintf(stderr, "molveran: %s\n", e.what());
            return 255;
        }
        // Leaving this block gives the terminal back and shows what standard error held.
    }
    if (signal != 0) {
        endBySignal(signal);
    }
    endSession(*session, summary, status, true);
    return status;
}
