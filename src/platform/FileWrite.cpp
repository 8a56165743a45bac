#include "platform/FileWrite.h"

#include "platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace molveran {

namespace {

[[noreturn]] void failed(const std::filesystem::path& path, int error) {
    throw FileWriteError("cannot write " + path.string() + ": " + std::strerror(error));
}

} // namespace

void writeFileReplacing(const std::filesystem::path& path, std::string_view bytes) {
    std::string target = path.string();
    struct stat status {};
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (exists && !S_ISREG(status.st_mode)) {
        // Not a file that can be replaced: written to as it is.
        FileDescriptor fd(::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY));
        if (!fd || !writeAll(fd.get(), bytes)) {
            failed(path, errno);
        }
        return;
    }
    if (exists) {
        // A link is followed: the file it names is the one replaced.
        if (char* real = ::realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const std::size_t slash = target.find_last_of('/');
    const std::string directory = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string temporary =
        directory + (directory.ends_with('/') ? "" : "/") + "." + name + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd) {
        failed(path, errno);
    }
    auto abandon = [&](int error) {
        ::unlink(temporary.c_str());
        failed(path, error);
    };
    // mkostemp makes the file for its owner alone; the file it replaces keeps its own mode, a new
    // one gets what the umask allows.
    mode_t mode = 0;
    if (exists) {
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(fd.get(), mode) != 0 || !writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        abandon(errno);
    }
    if (::close(fd.release()) != 0) {
        abandon(errno);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        abandon(errno);
    }
}

} // namespace molveran
