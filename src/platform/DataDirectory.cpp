#include "platform/DataDirectory.h"

#include <system_error>

namespace molveran {

namespace {

// The directory of the running executable, with every symbolic link resolved; empty when the
// system cannot say.
std::filesystem::path executableDirectory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return {};
    }
    return exe.parent_path();
}

// share/molveran beside the directory `bin`; a helper program's libexec/molveran has the same
// prefix as the programs' bin/.
std::filesystem::path dataDirectoryOf(const std::filesystem::path& bin) {
    if (bin.empty()) {
        return std::filesystem::path("share") / "molveran";
    }
    std::filesystem::path prefix = bin.parent_path();
    if (bin.filename() == "molveran" && prefix.filename() == "libexec") {
        prefix = prefix.parent_path();
    }
    return prefix / "share" / "molveran";
}

} // namespace

std::filesystem::path programExecutableDirectory() {
    return executableDirectory();
}

std::filesystem::path programDataDirectory() {
    return dataDirectoryOf(executableDirectory());
}

std::vector<std::filesystem::path> programDataPlaces() {
    const std::filesystem::path bin = executableDirectory();
    std::vector<std::filesystem::path> places{dataDirectoryOf(bin)};
    if (!bin.empty()) {
        places.push_back(bin);
    }
    return places;
}

} // namespace molveran
