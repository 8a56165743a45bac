#include "platform/DataDirectory.h"

#include <string>
#include <unistd.h>

namespace molveran {

namespace {

// The directory part of an absolute path, as parent_path() gives it ("/usr/bin" of
// "/usr/bin/molveran", "/" of "/molveran").
std::string parentOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    // Repeated slashes before the last name belong to the separator.
    std::size_t end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

// The directory of the running executable, with every symbolic link resolved; empty when the
// system cannot say. Plain readlink and strings: the first use of std::filesystem's functions
// costs about 0.1 ms of page faults, which every start would pay before its first screen.
std::string executableDirectory() {
    std::string exe(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", exe.data(), exe.size());
        if (n <= 0) {
            return {};
        }
        if (static_cast<std::size_t>(n) < exe.size()) {
            exe.resize(static_cast<std::size_t>(n));
            break;
        }
        exe.resize(exe.size() * 2); // perhaps cut short: again with more room
    }
    return parentOf(exe);
}

// share/molveran beside the directory `bin`.
std::filesystem::path dataDirectoryOf(const std::string& bin) {
    if (bin.empty()) {
        return std::filesystem::path("share") / "molveran";
    }
    const std::string prefix = parentOf(bin);
    return prefix + (prefix.ends_with('/') ? "" : "/") + "share/molveran";
}

} // namespace

std::filesystem::path programDataDirectory() {
    return dataDirectoryOf(executableDirectory());
}

std::vector<std::filesystem::path> programDataPlaces() {
    const std::string bin = executableDirectory();
    std::vector<std::filesystem::path> places{dataDirectoryOf(bin)};
    if (!bin.empty()) {
        places.emplace_back(bin);
    }
    return places;
}

} // namespace molveran
