// molveran in a window of its own.

#include "ProgramData.h"
#include "ProgramOptions.h"
#include "ServiceChecker.h"
#include "SessionSummary.h"
#include "control/DesignCycle.h"
#include "platform/window/WindowHost.h"

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace {

constexpr molveran::ProgramText program{
    "molveran-window",
    "usage: molveran-window [--no-summary] [--help] [--version]\n"
    "\n"
    "Designs a two-transistor astable multivibrator in a window of its own: answer the four\n"
    "questions of the form (N or P, the supply voltage, the frequency, the resistor\n"
    "tolerance), and the schematic and the parts list appear. The window shows the 640 x 400\n"
    "text screen and the 640 x 480 schematic, scaled to the window; Alt+Enter switches to\n"
    "full screen and back. While the schematic is shown, the design is simulated and the\n"
    "window's title says whether it holds (\"holds, 151 Hz\", \"does not oscillate\").\n"
    "\n"
    "Keys: ENTER ends every answer; Q then ENTER quits, S then ENTER starts the design over;\n"
    "Y or N at \"Do you wish to do another\". Ctrl+C at a question shows *Break*, waits for a\n"
    "key and ends. Closing the window ends the program.\n"
    "\n"
    "  --no-summary  print nothing at the end (by default every design of the session\n"
    "                is printed with its parts list and its verdict once the window\n"
    "                is closed, when standard output is the terminal the program was\n"
    "                started from)\n"
    "  --help        this text\n"
    "  --version     the version\n"
    "\n"
    "MOLVERAN_LOG=FILE appends the window system's and the sound library's own messages to\n"
    "FILE; without it they are not shown.\n"
    "\n"
    "Exit status 0 after Q, N or Ctrl+C; 255 after a fatal error (a table file missing or\n"
    "damaged); 1 when no window can be opened or there are no table files; 2 for a bad\n"
    "command line. See molveran-window(1).\n"};

} // namespace

int main(int argc, char** argv) {
    using namespace molveran;
    bool summary = true;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // Arguments are taken strictly in order and the first one that settles the matter ends the
        // program: with "--bogus --help" the unknown word is refused and the help is never
        // reached.
        if (auto status = answerStandardOption(program, argument)) {
            return *status;
        }
        if (argument == "--no-summary") {
            summary = false;
            continue;
        }
        return refuseArgument(program, argument);
    }
    const std::optional<std::filesystem::path> data = findProgramData(program);
    if (!data) {
        return 1;
    }
    // Declared empty and filled inside the try, so that the window is still alive after that block
    // ends, for the checker's session and the run below.
    std::optional<WindowHost> host;
    try {
        host.emplace(WindowHost::Shown::OnScreen);
    } catch (const WindowUnavailable& e) {
        std::fprintf(stderr, "molveran-window: %s\n", e.what());
        return 1;
    }
    int status = 0;
    // The order of these declarations matters. The session refers to both the host and the
    // checker, and the release to the session and the host, so each is declared after what it uses
    // and is destroyed before it.
    ServiceChecker checker(*data);
    SessionChecks session(*host, &checker);
    HostRelease release(session, host);
    try {
        status = runProgram(*host, *data, &session);
    } catch (const std::exception& e) {
        // The window is released before the message is written. Returning from here also skips
        // endSession, so a fatal error ends with status 255 and no summary.
        release.release();
        std::fprintf(stderr, "molveran-window: %s\n", e.what());
        return 255;
    }
    // Released by hand rather than left to the end of main: the summary belongs after the window
    // has closed, and endSession still needs the session, which outlives the window here. The
    // status of the run is passed on and stays the exit status.
    release.release();
    endSession(session, summary, status, true);
    return status;
}
