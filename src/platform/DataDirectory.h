#pragma once

#include <filesystem>
#include <vector>

namespace molveran {

// The directory that holds the program's data: share/molveran beside the bin/ directory of the
// running executable (or of the programs whose helper it is, in libexec/molveran). The build
// tree and an installed copy have the same layout, so a prefix that is moved elsewhere keeps
// working; no absolute path is built in.
std::filesystem::path programDataDirectory();

// The directory of the running executable, every symbolic link resolved; empty when the system
// cannot say.
std::filesystem::path programExecutableDirectory();

// Every place a program may find its data, in the order to look: programDataDirectory(), then
// the running executable's own directory (a copy that keeps its data files beside it).
std::vector<std::filesystem::path> programDataPlaces();

} // namespace molveran
