#pragma once

#include <filesystem>

namespace molveran {

// The directory that holds the program's table files: share/molveran beside the bin/ directory
// of the running executable. The build tree and an installed copy have the same layout.
std::filesystem::path programDataDirectory();

} // namespace molveran
