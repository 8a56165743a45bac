#pragma once

#include "platform/FileDescriptor.h"

#include <SDL.h>

#include <chrono>
#include <optional>
#include <thread>

namespace molveran {

// A descriptor waited for on a thread of its own, for a host whose one wait is the window
// system's event queue: when the descriptor can be read or hangs up, or a moment given has
// passed, an event of the type given is pushed to the queue, which wakes the wait, and the
// thread ends. Watching again, or stopping, stops the thread first; an event pushed for a watch
// replaced since is not taken for the one watched now.
class DescriptorWatch {
public:
    // `eventType`: a type registered with the layer (SDL_RegisterEvents).
    explicit DescriptorWatch(Uint32 eventType);
    ~DescriptorWatch();
    DescriptorWatch(const DescriptorWatch&) = delete;
    DescriptorWatch& operator=(const DescriptorWatch&) = delete;

    // Watches the descriptor (-1: none) until the moment (nullopt: none) from now on.
    void watch(int fd, std::optional<std::chrono::steady_clock::time_point> wakeBy);
    void stopWatching();
    // Whether the event says that the descriptor watched now is ready.
    bool ready(const SDL_Event& event) const;

private:
    void stop();

    Uint32 eventType_;
    // Written to stop the thread early.
    FileDescriptor stopRead_;
    FileDescriptor stopWrite_;
    std::thread thread_;
    // Counts the descriptors watched; the event carries the count of the one it is for.
    Sint32 generation_ = 0;
    bool watching_ = false;
};

} // namespace molveran
