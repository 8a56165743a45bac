#pragma once

// The options every molveran program answers the same way: --help (or -h) prints the program's
// help text, --version its name and version, both on standard output and with exit status 0,
// before anything else happens (no terminal, window or data file is touched). Any argument a
// program does not know gives one line on standard error and exit status 2.

#include <optional>
#include <string_view>

namespace molveran {

struct ProgramText {
    std::string_view name; // the command, as in "molveran-netlist"
    std::string_view help; // the whole --help text, starting with its usage line
};

// The version of the molveran programs, as the build names it ("0.1").
std::string_view programVersion();

// The exit status after answering `argument` when it is --help, -h or --version; nothing for
// any other argument. A failed write of the answer gives status 1 and a line on standard error.
std::optional<int> answerStandardOption(const ProgramText& program, std::string_view argument);

// Status 2 after the line "NAME: WHY (NAME --help shows the usage)" on standard error.
int refuseCommandLine(const ProgramText& program, std::string_view why);

// Status 2 after the line that refuses an argument the program does not know: "unknown option
// --x" for one that begins with "-", "unexpected argument x" otherwise.
int refuseArgument(const ProgramText& program, std::string_view argument);

// For a program whose only options are the standard ones: the exit status when the command line
// is answered (--help, --version) or refused (anything else); nothing for an empty command line.
std::optional<int> answerCommandLine(const ProgramText& program, int argc, char** argv);

} // namespace molveran
