#include "platform/DataDirectory.h"

#include <system_error>

namespace molveran {

std::filesystem::path programDataDirectory() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) {
        return std::filesystem::path("share") / "molveran";
    }
    return exe.parent_path().parent_path() / "share" / "molveran";
}

} // namespace molveran
