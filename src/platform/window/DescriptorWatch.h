#pragma once

#include "platform/FileDescriptor.h"

#include <SDL.h>

#include <thread>

namespace molveran {

// A descriptor waited for on a thread of its own, for a host whose one wait is the window
// system's event queue: when the descriptor can be read or hangs up, an event of the type given
// is pushed to the queue, which wakes the wait, and the thread ends. Watching another
// descriptor, or none, stops the thread first; an event pushed for a descriptor no longer
// watched is not taken for the one watched now.
class DescriptorWatch {
public:
    // `eventType`: a type registered with the layer (SDL_RegisterEvents).
    explicit DescriptorWatch(Uint32 eventType);
    ~DescriptorWatch();
    DescriptorWatch(const DescriptorWatch&) = delete;
    DescriptorWatch& operator=(const DescriptorWatch&) = delete;

    // Watches the descriptor from now on; -1 watches none.
    void watch(int fd);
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
