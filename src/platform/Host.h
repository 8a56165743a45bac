#pragma once

#include "platform/Frame.h"
#include "platform/HostNotice.h"
#include "platform/Key.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace molveran {

// Thrown out of Host::waitForKey when the user closes the display itself (a window). The screen
// services then end the program as Q does, or, when a report is waiting for its key, with the
// report's status.
struct HostClosed {};

// What the program says of itself around its screen, in UTF-8: the title of the terminal or the
// window, and one line that a host shows where it has room outside the screen (a terminal's row
// free below the picture). Both are the program's words; a host adds none of its own. An empty
// title leaves the title the terminal or window had; an empty line shows nothing.
struct HostStatus {
    std::string title;
    std::string line;

    bool operator==(const HostStatus&) const = default;
};

// The one narrow interface between the screen services and whatever shows them. A host shows
// frames, delivers keys and rings the bell; start-up, teardown, resizes and terminal queries are
// its own business. The words it shows of its own come from the app (setNotice).
class Host {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~Host() = default;

    // Shows the frame. The host keeps its own copy of what it last showed.
    virtual void present(const Frame& frame) = 0;

    // Blocks until a key arrives or the deadline passes (nullopt: no deadline). Keys typed
    // earlier come first, in typing order.
    virtual std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) = 0;

    virtual void bell() = 0;

    // What stands around the screen from now on. A host without a title or room for the line
    // shows what it can of it; by default nothing.
    virtual void setStatus(const HostStatus& status) { static_cast<void>(status); }

    // Work done elsewhere (a child process) that the program waits for without waiting: `ready`
    // is called once, from inside a later waitForKey, when `fd` can be read or is hung up, or
    // when `wakeBy` has passed (whichever comes first), and nothing is watched then. Keys typed
    // ahead come first: `ready` is called only where the wait would block, with no key left to
    // hand over, so `fd` -1 with `wakeBy` now means "as soon as the program waits for the
    // user". One watch at a time: another call replaces it, and an empty `ready` stops
    // watching. `ready` may call setStatus and watch, nothing else of the host. The wait still
    // blocks: it wakes for the descriptor as for a key. The page has no descriptors (`fd` is -1
    // there): its work, a worker, says itself when it is ready (WebHost::workReady). By default
    // nothing is watched.
    virtual void watch(int fd, std::optional<Clock::time_point> wakeBy,
                       std::function<void()> ready) {
        static_cast<void>(fd);
        static_cast<void>(wakeBy);
        static_cast<void>(ready);
    }

    // The sentences of the notice the host shows where it cannot show the screen (a terminal
    // too small for it), in the program's words. A host that never shows one ignores them.
    virtual void setNotice(NoticeWriter /*writer*/) {}
    // The canvases the program may show (made only when the host needs them), for what the
    // host says of the canvas before it has shown one. A host that says nothing ignores them.
    virtual void expectCanvases(CanvasExamples /*examples*/) {}
};

} // namespace molveran
