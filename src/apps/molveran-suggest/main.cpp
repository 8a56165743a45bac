// molveran-suggest: the answers near a design that does not hold, found by simulation, for
// molveran and molveran-window, which start it while the design is shown (in a process of its
// own, so that the program's own process spends nothing on the thirty checks and can end the
// search at once when the design is left). Nothing else runs it.
//
//   molveran-suggest TYPE SUPPLY FREQUENCY TOLERANCE
//
// The answers as typed into the form. Prints on standard output, a line each: first what a
// title adds ("; try PNP, -3 V, 1 kHz, 5 %", or "; none nearby holds"), then the lines
// molveran-check prints for them ("Try: PNP, -3 V, 1 kHz, 5 %: holds: 994.7 Hz, ..."). Status 0
// when it has printed them, 1 when the design cannot be made or the search fails.

#include "ProgramData.h"
#include "ProgramOptions.h"
#include "netlist/FormReplay.h"
#include "simulate/Suggestions.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

namespace {

constexpr molveran::ProgramText program{
    "molveran-suggest",
    "usage: molveran-suggest TYPE SUPPLY FREQUENCY TOLERANCE\n"
    "\n"
    "The answers nearby that hold, for molveran's verdict; started by molveran and\n"
    "molveran-window. See molveran-check(1) for the same search.\n"};

} // namespace

int main(int argc, char** argv) {
    using namespace molveran;
    // Ends with the program that asked, whatever way that one ends (its simulations end with
    // this process in turn).
    const pid_t parent = ::getppid();
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        return 1;
    }
    if (argc != 5) {
        return refuseCommandLine(program, "four answers are needed");
    }
    const std::optional<std::filesystem::path> data = findProgramData(program);
    if (!data) {
        return 1;
    }
    FormAnswers asked;
    for (int i = 0; i < 4; ++i) {
        asked.answers[static_cast<std::size_t>(i)] = argv[i + 1];
    }
    try {
        const ReplayResult made = FormReplay(*data).replay(asked);
        if (made.outcome != ReplayResult::Outcome::Designed) {
            return 1;
        }
        const Suggestions found = suggestionsFor(asked, made.record, *data);
        std::string out = found.holding.empty()
                              ? std::string("; none nearby holds\n")
                              : "; try " + answersText(found.holding.front().design) + "\n";
        for (const std::string& line : suggestionLines(found)) {
            out += line + "\n";
        }
        return std::fputs(out.c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "molveran-suggest: %s\n", e.what());
        return 1;
    }
}
