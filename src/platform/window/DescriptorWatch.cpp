#include "platform/window/DescriptorWatch.h"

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
    char drained[16];
    while (::read(stopRead_.get(), drained, sizeof drained) > 0) {
    }
}

void DescriptorWatch::watch(int fd) {
    stop();
    ++generation_;
    watching_ = fd >= 0;
    if (!watching_) {
        return;
    }
    thread_ = std::thread([fd, stop = stopRead_.get(), type = eventType_, code = generation_] {
        pollfd fds[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
        for (;;) {
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (fds[1].revents != 0) {
                return; // stopped
            }
            if (fds[0].revents != 0) {
                SDL_Event event{};
                event.type = type;
                event.user.code = code;
                SDL_PushEvent(&event);
                return;
            }
        }
    });
}

bool DescriptorWatch::ready(const SDL_Event& event) const {
    return watching_ && event.type == eventType_ && event.user.code == generation_;
}

} // namespace molveran
