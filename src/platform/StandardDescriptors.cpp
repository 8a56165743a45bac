/*
 * Gives closed standard descriptors a harmless target and tells whether a descriptor belongs to
 * this session's terminal.
 */
#include "platform/StandardDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace molveran {

bool ensureStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // Only EBADF means closed; after any other result the descriptor is left as it is.
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number is this one, since those below it are open.
        int opened = ::open("/dev/null", O_RDWR);
        if (opened != fd) {
            if (opened >= 0) {
                ::close(opened);
            }
            return false;
        }
    }
    return true;
}

bool writesToControllingTerminal(int fd) {
    if (!isatty(fd)) {
        return false;
    }
    pid_t session = tcgetsid(fd);
    // The sign is checked first, since tcgetsid returns -1 on failure.
    return session >= 0 && session == getsid(0);
}

bool standardOutputIsTheTerminal() {
    return writesToControllingTerminal(STDOUT_FILENO);
}

} // namespace molveran
