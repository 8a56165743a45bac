// molveran-snapshot: runs molveran on an in-memory display with a script of keys and writes the
// last screen as a PNG image and as UTF-8 text.

#include "KeyScript.h"
#include "ProgramData.h"
#include "ProgramOptions.h"
#include "Snapshot.h"
#include "platform/FileDescriptor.h"
#include "platform/FileWrite.h"
#include "platform/image/FrameRenderer.h"
#include "platform/image/PngImage.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

// The help is in two parts because the key syntax, which keyScriptHelp supplies, goes between
// them.
constexpr const char* helpHead =
    "usage: molveran-snapshot [--keys SCRIPT] [--png FILE] [--text FILE]\n"
    "                         [--cells ROWS [--symbols SET] [--cells-file FILE]]\n"
    "\n"
    "Runs molveran with its table files, types the keys of SCRIPT and writes the last\n"
    "screen shown when the program waits for a key the script does not have (or when it\n"
    "ends):\n"
    "  --png FILE   the screen as a PNG in the display's exact colours: the 640 x 480\n"
    "               graphics canvas one pixel per pixel, or the 80 x 25 text screen drawn\n"
    "               with the 8 x 16 font as 640 x 400, with the cursor when it is shown\n"
    "  --text FILE  the characters of the screen as UTF-8 text, one line per row (25 rows\n"
    "               of the text screen or 30 of the canvas), trailing blanks removed;\n"
    "               FILE - is standard output, the default when none of these is given\n"
    "  --cells ROWS the screen as an 80 x ROWS terminal without pictures shows it in\n"
    "               characters: the graphics canvas as its picture in cells with the\n"
    "               rows that only continue what is above and below left out, in as few\n"
    "               as it can be where ROWS are too few, the text screen as its 25 rows;\n"
    "               each row between bars, then a colour map of a letter per cell and\n"
    "               its legend (display colours, foreground on background)\n"
    "  --symbols SET  the characters of the cell picture: unicode (the default), console\n"
    "               (code page 437, as the Linux console) or ascii\n"
    "  --cells-file FILE  where the cell picture goes; standard output by default\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n";

constexpr const char* helpTail =
    "\n"
    "Example, a 9 V NPN design at 150 Hz with 5 % resistors (one that holds: molveran-check\n"
    "n 9 150 5 simulates it):\n"
    "  molveran-snapshot --keys '{Enter}n{Enter}9{Enter}150{Enter}5{Enter}' --png npn.png\n"
    "\n"
    "Exit status 0 when the files are written, 1 when one cannot be or the table files are\n"
    "not found, 2 for a bad command line. When the program ends, standard error gives its\n"
    "exit status and the number of keys it did not take.\n";

} // namespace

int main(int argc, char** argv) {
    using namespace molveran;
    // Kept in a variable of its own so that the joined text lives as long as program, which is
    // used until the table files have been found.
    const std::string help = helpHead + keyScriptHelp() + helpTail;
    const ProgramText program{"molveran-snapshot", help};
    auto usage = [&](const std::string& why) { return refuseCommandLine(program, why); };
    std::string keys;
    std::optional<std::string> pngPath;
    std::optional<std::string> textPath;
    std::optional<int> cellRows;
    SymbolSet symbols = SymbolSet::Unicode;
    std::optional<std::string> cellsPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Tested wherever an option may stand, so --help after other options still answers before
        // anything is run or written. A value is consumed with its option and never gets here: in
        // "--text --help" the second word is a file name.
        if (auto status = answerStandardOption(program, arg)) {
            return *status;
        }
        // The name is checked before its value, so an unknown last argument is called unknown and
        // not short of a value. The chain below relies on this list: its final else takes whatever
        // is left to be --text, so an option added here needs a branch of its own there.
        if (arg != "--keys" && arg != "--png" && arg != "--text" && arg != "--cells" &&
            arg != "--symbols" && arg != "--cells-file") {
            return usage("unknown argument " + arg);
        }
        if (i + 1 >= argc) {
            return usage(arg + " needs a value");
        }
        // Advancing i here steps over the value, so the loop goes on at the next option. When an
        // option is repeated, the later value replaces the earlier one.
        std::string value = argv[++i];
        if (arg == "--keys") {
            keys = value;
        } else if (arg == "--png") {
            pngPath = value;
        } else if (arg == "--cells") {
            char* end = nullptr;
            const long rows = std::strtol(value.c_str(), &end, 10);
            // The end pointer catches trailing characters, as in 25x, and text without a number. A
            // number too large for long comes back as the largest long, or the smallest, and fails
            // the range check, which also makes the cast to int below lossless.
            if (value.empty() || *end != '\0' || rows < 1 || rows > 1000) {
                return usage("--cells takes a number of rows from 1 to 1000, not " + value);
            }
            cellRows = static_cast<int>(rows);
        } else if (arg == "--symbols") {
            if (value == "unicode") {
                symbols = SymbolSet::Unicode;
            } else if (value == "console") {
                symbols = SymbolSet::Cp437;
            } else if (value == "ascii") {
                symbols = SymbolSet::Ascii;
            } else {
                return usage("--symbols takes unicode, console or ascii, not " + value);
            }
        } else if (arg == "--cells-file") {
            cellsPath = value;
        } else {
            textPath = value;
        }
    }
    // Combinations are judged only after the loop, so --cells-file may come before --cells.
    if (cellsPath && !cellRows) {
        return usage("--cells-file needs --cells ROWS");
    }
    // A cell picture counts as an output, so --cells alone does not print the plain text as well.
    if (!pngPath && !textPath && !cellRows) {
        textPath = "-";
    }

    std::vector<ScriptStep> script;
    try {
        // The script is read before the table files are looked for and before the run, so a
        // mistake in it gives status 2 with no file touched. Without --keys the script text is
        // empty.
        script = parseKeyScript(keys);
    } catch (const KeyScriptError& e) {
        return usage(std::string("the key script: ") + e.what());
    }

    const std::optional<std::filesystem::path> data = findProgramData(program);
    if (!data) {
        return 1;
    }
    SnapshotRun run = runSnapshot(script, *data);
    // The status of the simulated program is only reported here; it does not become the exit
    // status of this tool, which tells whether the files were written. A run that stopped for want
    // of a key says nothing.
    if (run.exitStatus) {
        std::cerr << "molveran-snapshot: the program ended with status " << *run.exitStatus;
        if (run.keysLeft > 0) {
            std::cerr << "; " << run.keysLeft << " keys of the script were not used";
        }
        std::cerr << "\n";
    }

    try {
        // The outputs are made in a fixed order, image, text, cell picture, and the first failure
        // ends the program with 1. What was written before it stays, and what comes after is not
        // attempted.
        if (pngPath) {
            writePngFile(*pngPath, renderFrame(run.frame));
        }
    } catch (const PngError& e) {
        std::cerr << "molveran-snapshot: " << e.what() << "\n";
        return 1;
    }
    // Standard output is said to have failed as a file is (a full disk, a closed
    // descriptor); a file is replaced whole or not at all.
    auto write = [](const std::string& path, const std::string& text) {
        // A dash means standard output for the text and the cell picture alike; with "--text -
        // --cells 25" both go there, the text first.
        if (path == "-") {
            if (!writeAll(STDOUT_FILENO, text)) {
                std::cerr << "molveran-snapshot: cannot write the text to standard output: "
                          << std::strerror(errno) << "\n";
                return false;
            }
            return true;
        }
        try {
            // The exception is turned into a message and false here, so callers treat a failed
            // file and a failed standard output the same way.
            writeFileReplacing(path, text);
        } catch (const FileWriteError& e) {
            std::cerr << "molveran-snapshot: " << e.what() << "\n";
            return false;
        }
        return true;
    };
    // The path is tested first, so without one nothing is written and the step counts as done.
    if (textPath && !write(*textPath, frameText(run.frame))) {
        return 1;
    }
    // The row count decides whether there is a picture at all; the file name only says where it
    // goes, and without one it goes to standard output.
    if (cellRows &&
        !write(cellsPath.value_or("-"), cellPictureText(run.frame, *cellRows, symbols))) {
        return 1;
    }
    return 0;
}
