// molveran-netlist: reads four answers as molveran's entry form does, runs its transistor
// selection, component computation and standard-value rounding, and prints the designed
// circuit as a SPICE netlist for ngspice.

#include "ProgramData.h"
#include "ProgramOptions.h"
#include "netlist/AnswersNetlist.h"
#include "platform/Utf8.h"

#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr molveran::ProgramText program{
    "molveran-netlist",
    "usage: molveran-netlist TYPE SUPPLY FREQUENCY TOLERANCE\n"
    "\n"
    "The four answers exactly as they would be typed into molveran's form: N or P\n"
    "(an empty answer is ENTER alone and means NPN), the supply voltage (negative\n"
    "for PNP), the frequency in hertz and the resistor tolerance (1, 5 or 10).\n"
    "Prints the SPICE netlist of the designed circuit with its standard values, the\n"
    "transistors' model card, a transient analysis of 40 periods and measurements of\n"
    "the frequency, duty cycle and swing at Out #1:\n"
    "\n"
    "  molveran-netlist n 9 150 1 | ngspice -b\n"
    "\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "  --         ends the options (the answers may begin with -)\n"
    "\n"
    "Exit status 0 when the netlist is printed; 2 when the form would refuse an\n"
    "answer (its own message goes to standard error), when an answer is Q or S, or\n"
    "for a bad command line; 1 when the design cannot be computed, the table files\n"
    "are not found or the model card is missing.\n"};

// Puts the reason and a short synopsis on standard error and gives back 2, so that main can return
// the call itself as its exit status.
int usage(std::string_view why) {
    std::cerr << "molveran-netlist: " << why
              << "\nusage: molveran-netlist TYPE SUPPLY FREQUENCY TOLERANCE (see --help)\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace molveran;
    int first = 1;
    // The standard options are looked for only when one stands alone; --help among other arguments
    // reaches the scan below and is refused as unknown.
    if (argc == 2) {
        if (auto status = answerStandardOption(program, argv[1])) {
            return *status;
        }
    }
    // Answers may begin with "-" (a PNP supply); "--" before them is allowed and skipped.
    if (argc > 1 && std::string_view(argv[1]) == "--") {
        // From here on all arguments are answers: the scan for options is skipped, so even one
        // that starts with two dashes goes to the form.
        ++first;
    } else {
        for (int i = 1; i < argc; ++i) {
            std::string_view arg = argv[i];
            // Two dashes mark an option, one does not, so a supply of -9 passes without the
            // separator.
            if (arg.starts_with("--")) {
                return refuseCommandLine(program, "unknown option " + std::string(arg));
            }
        }
    }
    // With "-- p -9 150 1" argc is 6 and first is 2, which leaves 4; without the separator it is 5
    // less 1. The loop below relies on this count to stay inside argv.
    if (argc - first != 4) {
        return usage("four answers are needed, " + std::to_string(argc - first) + " given");
    }

    FormAnswers answers;
    for (int i = 0; i < 4; ++i) {
        answers.answers[static_cast<std::size_t>(i)] = argv[first + i];
    }

    const std::optional<std::filesystem::path> found = findProgramData(program);
    if (!found) {
        return 1;
    }
    const AnswersNetlist result = netlistOfAnswers(answers, *found);
    // On failure only standard error is written, so an ngspice at the other end of a pipe gets no
    // partial netlist.
    if (result.outcome != AnswersNetlist::Outcome::Written) {
        std::cerr << "molveran-netlist: " << shownSafely(result.message) << "\n";
        return result.outcome == AnswersNetlist::Outcome::Refused ? 2 : 1;
    }
    // The flush has to come before the test: a full disk may show only when the buffer is written
    // out, and the exit status would then still be 0.
    std::cout << result.netlist << std::flush;
    if (!std::cout) {
        std::cerr << "molveran-netlist: cannot write the netlist\n";
        return 1;
    }
    return 0;
}
