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

} // namespace

std::filesystem::path programDataDirectory() {
    std::filesystem::path bin = executableDirectory();
    if (bin.empty()) {
        return std::filesystem::path("share") / "molveran";
    }
    return bin.parent_path() / "share" / "molveran";
}

std::vector<std::filesystem::path> programDataPlaces() {
    std::vector<std::filesystem::path> places{programDataDirectory()};
    if (std::filesystem::path bin = executableDirectory(); !bin.empty()) {
        places.push_back(bin);
    }
    return places;
}

} // namespace molveran
