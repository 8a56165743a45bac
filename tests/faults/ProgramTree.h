#pragma once

// A copy of the program in a tree of its own, the way an installed copy stands: bin/molveran
// and share/molveran/ with whatever table files a test prepares (or none at all), a working
// directory, and a small start script that writes a line on the terminal's main screen first
// (so that a test can see the main screen given back as it was) and then becomes the program.
// Every file in the tree, with its size and time, can be listed before and after a run.

#include "support/TempDirectory.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace molveran::test {

class ProgramTree {
public:
    // The line the start script writes before the program runs.
    static constexpr std::string_view mainScreenLine = "a line from the shell before the program";

    explicit ProgramTree(const std::filesystem::path& program)
        : directory_("molveran-faults"), root_(directory_.path()) {
        std::filesystem::create_directories(root_ / "bin");
        std::filesystem::create_directories(root_ / "work");
        std::filesystem::copy_file(program, root_ / "bin" / "molveran");
    }
    ProgramTree(const ProgramTree&) = delete;
    ProgramTree& operator=(const ProgramTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path dataDirectory() const { return root_ / "share" / "molveran"; }

    // The data directory with the three table files as built.
    void installTables(const std::filesystem::path& from) {
        std::filesystem::create_directories(dataDirectory());
        for (const char* name : {"1RESARY.DAT", "5RESARY.DAT", "10RESARY.DAT"}) {
            std::filesystem::copy_file(from / name, dataDirectory() / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
    }

    void writeTable(std::string_view name, std::string_view bytes) {
        std::ofstream out(dataDirectory() / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string tableBytes(const std::vector<double>& values) {
        std::string bytes;
        for (double v : values) {
            auto bits = std::bit_cast<std::uint64_t>(v);
            for (int i = 0; i < 8; ++i) {
                bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
            }
        }
        return bytes;
    }
    std::string readTable(std::string_view name) const {
        std::ifstream in(dataDirectory() / name, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The transistors' model cards from the data directory given, and a simulator of the checks
    // in the place an installed one stands (beside the program, under libexec), as a shell
    // script: what checking a design needs.
    void installSimulator(const std::filesystem::path& from, std::string_view script) {
        std::filesystem::copy(from / "models", dataDirectory() / "models",
                              std::filesystem::copy_options::recursive);
        const auto directory = root_ / "libexec" / "molveran";
        std::filesystem::create_directories(directory);
        const auto path = directory / "molveran-simulate";
        std::ofstream out(path, std::ios::trunc);
        out << script;
        out.close();
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }

    // The start script: runs the program from the working directory with the redirections
    // given (for example "</dev/null"), after writing mainScreenLine; with `piped`, standard
    // input is a pipe that holds that text.
    // `first` is a shell command run just before (for example "ulimit -n 4").
    std::filesystem::path startScript(std::string_view redirections = "",
                                      std::string_view piped = "", std::string_view first = "") {
        auto script = root_ / "start";
        std::ofstream out(script, std::ios::trunc);
        out << "#!/bin/sh\n"
            << "cd '" << (root_ / "work").string() << "' || exit 97\n"
            << "printf '%s\\n' '" << mainScreenLine << "'\n";
        if (!first.empty()) {
            out << first << "\n";
        }
        if (!piped.empty()) {
            out << "printf '" << piped << "' | ";
        }
        // Without the designs of the session printed at the end: these runs look at what the
        // program leaves of the terminal's own screen.
        out << "exec '" << (root_ / "bin" / "molveran").string() << "' --no-summary "
            << redirections << "\n";
        out.close();
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        return script;
    }

    // Every entry of the tree: its kind, size and modification time.
    std::map<std::string, std::string> listing() const {
        std::map<std::string, std::string> entries;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root_)) {
            std::error_code ec;
            auto time = std::filesystem::last_write_time(e.path(), ec).time_since_epoch().count();
            std::string what = e.is_directory() ? "directory" : "file";
            if (e.is_regular_file()) {
                what += " " + std::to_string(e.file_size());
            }
            entries[std::filesystem::relative(e.path(), root_).string()] =
                what + " @" + std::to_string(time);
        }
        return entries;
    }

private:
    TempDirectory directory_;
    std::filesystem::path root_;
};

} // namespace molveran::test
