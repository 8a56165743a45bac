#include "platform/window/LibraryLog.h"

#include <SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace molveran {

namespace {

// The log, opened on first use and kept for the rest of the process: /dev/null when no log
// was asked for, -1 when neither could be opened.
int logDescriptor() {
    static const int fd = [] {
        const char* name = std::getenv(libraryLog::variable);
        if (name != nullptr && *name != '\0') {
            int log = ::open(name, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
            if (log >= 0) {
                return log;
            }
        }
        return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    }();
    return fd;
}

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void layerMessage(void*, int, SDL_LogPriority, const char* message) {
    int fd = logDescriptor();
    if (fd >= 0 && message != nullptr) {
        writeAll(fd, std::string("SDL: ") + message + "\n");
    }
}

int diversions = 0;  // how many LibraryMessages live
int savedError = -1; // standard error as it was before the first of them

} // namespace

void libraryLog::takeLayerMessages() {
    SDL_LogSetOutputFunction(layerMessage, nullptr);
}

LibraryMessages::LibraryMessages() {
    if (diversions++ > 0) {
        return;
    }
    int log = logDescriptor();
    if (log < 0) {
        return;
    }
    savedError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (savedError >= 0) {
        ::dup2(log, STDERR_FILENO);
    }
}

LibraryMessages::~LibraryMessages() {
    if (--diversions > 0 || savedError < 0) {
        return;
    }
    ::dup2(savedError, STDERR_FILENO);
    ::close(savedError);
    savedError = -1;
}

} // namespace molveran
