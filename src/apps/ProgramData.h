#pragma once

// Where a program finds the standard-value tables: the first of the places of
// programDataPlaces() that holds any of the three table files. A place with only some of them
// is still the program's: the fatal error for the missing file follows when a design needs it.

#include "ProgramOptions.h"

#include <filesystem>
#include <optional>

namespace molveran {

// The data directory; nothing, after one line on standard error that names every place looked
// in, when none of them holds a table file.
std::optional<std::filesystem::path> findProgramData(const ProgramText& program);

} // namespace molveran
