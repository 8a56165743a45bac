/*
 * Answers or refuses a program's command line and hands back the exit status for it. Answers go to
 * standard output through one writer that also detects a failed write; refusals are all worded by
 * one function and go to standard error. An empty optional means that nothing was printed and the
 * decision stays with the caller.
 */
#include "ProgramOptions.h"

#include "platform/Utf8.h"

#include <cstdio>
#include <string>

namespace molveran {

namespace {

int writeAnswer(const ProgramText& program, std::string_view text) {
    bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    // The flush stands first in the condition so that it runs even after a short write; buffered
    // text may fail only here, as on a full disk.
    written = std::fflush(stdout) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "%.*s: cannot write to standard output\n",
                     static_cast<int>(program.name.size()), program.name.data());
        return 1;
    }
    return 0;
}

} // namespace

std::string_view programVersion() {
    return MOLVERAN_VERSION;
}

std::optional<int> answerStandardOption(const ProgramText& program, std::string_view argument) {
    if (argument == "--help" || argument == "-h") {
        return writeAnswer(program, program.help);
    }
    if (argument == "--version") {
        std::string line =
            std::string(program.name) + " (molveran) " + std::string(programVersion()) + "\n";
        return writeAnswer(program, line);
    }
    return std::nullopt;
}

int refuseCommandLine(const ProgramText& program, std::string_view why) {
    std::string line = std::string(program.name) + ": " + shownSafely(why) + " (" +
                       std::string(program.name) + " --help shows the usage)\n";
    std::fputs(line.c_str(), stderr);
    return 2;
}

std::optional<int> answerCommandLine(const ProgramText& program, int argc, char** argv) {
    if (argc < 2) {
        return std::nullopt;
    }
    std::string_view first = argv[1];
    // Tests whether there was an answer, not its value, so status 0 after --help is returned too.
    // Arguments after the first are not looked at.
    if (auto status = answerStandardOption(program, first)) {
        return status;
    }
    return refuseArgument(program, first);
}

int refuseArgument(const ProgramText& program, std::string_view argument) {
    return refuseCommandLine(
        program, (argument.starts_with("-") ? "unknown option " : "unexpected argument ") +
                     std::string(argument));
}

} // namespace molveran
