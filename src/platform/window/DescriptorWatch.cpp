/*
 * Waits on a background thread until a descriptor has something to report or a time has passed,
 * then pushes one SDL event and ends. Each new watch replaces the last: the old thread is woken
 * through a pipe and joined, and the event carries a generation number by which ready() knows the
 * current watch.
 */
#include "platform/window/DescriptorWatch.h"

#include "platform/Deadline.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <unistd.h>

namespace molveran {

DescriptorWatch::DescriptorWatch(Uint32 eventType) : eventType_(eventType) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make a pipe to watch work done elsewhere");
    }
    stopRead_.reset(fds[0]);
    stopWrite_.reset(fds[1]);
}

DescriptorWatch::~DescriptorWatch() {
    stop();
}

void DescriptorWatch::stop() {
    if (!thread_.joinable()) {
        return;
    }
    const char byte = 0;
    [[maybe_unused]] ssize_t n = ::write(stopWrite_.get(), &byte, 1);
    thread_.join();
    // The thread only polls the pipe and leaves the byte in it; unless emptied after the join, it
    // would end the next watch's thread at once.
    char drained[16];
    while (::read(stopRead_.get(), drained, sizeof drained) > 0) {
    }
}

void DescriptorWatch::stopWatching() {
    stop();
    // An event of the old watch may still be queued; the raised number makes ready() turn it down.
    ++generation_;
    watching_ = false;
}

void DescriptorWatch::watch(int fd, std::optional<std::chrono::steady_clock::time_point> wakeBy) {
    stopWatching();
    if (fd < 0 && !wakeBy) {
        return;
    }
    watching_ = true;
    thread_ =
        std::thread([fd, wakeBy, stop = stopRead_.get(), type = eventType_, code = generation_] {
            pollfd fds[2] = {{stop, POLLIN, 0}, {fd, POLLIN, 0}};
            const nfds_t count = fd >= 0 ? 2 : 1;
            for (;;) {
                const auto now = std::chrono::steady_clock::now();
                const int ready = poll(fds, count, waitMilliseconds(wakeBy, now));
                if (ready < 0 && errno == EINTR) {
                    continue;
                }
                // Checked first, so a stop wins over a descriptor that became ready in the same
                // poll.
                if (ready < 0 || fds[0].revents != 0) {
                    return; // stopped, or nothing to wait with
                }
                if (ready == 0 && wakeBy && std::chrono::steady_clock::now() < *wakeBy) {
                    continue; // woken a little early
                }
                SDL_Event event{};
                event.type = type;
                event.user.code = code;
                SDL_PushEvent(&event);
                return;
            }
        });
}

bool DescriptorWatch::ready(const SDL_Event& event) const {
    return watching_ && event.type == eventType_ && event.user.code == generation_;
}

} // namespace molveran
