#pragma once

#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace molveran {

// A file could not be written; the message names it and says why ("No space left on device").
struct FileWriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes `bytes` as the file at `path` so that a failure destroys nothing: into a new file
// beside it first, flushed to the disk, then renamed over it. Where the write fails (a full
// disk, a directory that is not there or not writable) the file that stood there is left as it
// was and no new file remains; the error says why. A path that names something other than a
// regular file (a terminal, /dev/stdout, a pipe) is written to in place, as it cannot be
// replaced; a symbolic link keeps pointing where it did, at the new contents. A new file gets
// the permissions the umask allows, a replaced one keeps its own.
void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes);

} // namespace molveran
