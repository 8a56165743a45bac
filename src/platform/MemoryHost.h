#pragma once

#include "platform/Host.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace molveran {

// Thrown by MemoryHost when the program waits for a key and the script has none left.
struct ScriptEnded {};

// A scripted, observable host for tests and the snapshot tool. Keys given to type() are in the
// type-ahead queue at once; pause() starts a group of keys that the user types only after the
// program has waited for a key with no deadline (so a timed wait, such as the pause before
// "Hit any key", never sees them). Every frame presented is kept as the last frame.
class MemoryHost : public Host {
public:
    MemoryHost() = default;

    // Types each byte of the text as a code page 437 character ('\r' is Enter).
    MemoryHost& type(std::string_view text);
    MemoryHost& type(Key key);
    MemoryHost& type(std::initializer_list<Key> keys);
    // The keys typed from here on arrive only after the program blocks for a key.
    MemoryHost& pause();
    // When the script is used up, the user closes the display (HostClosed) instead of the
    // script ending.
    MemoryHost& closeAtEnd() {
        closeAtEnd_ = true;
        return *this;
    }

    void present(const Frame& frame) override;
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) override;
    void bell() override { ++bells_; }
    void setStatus(const HostStatus& status) override { statuses_.push_back(status); }
    // The descriptor is looked at each time the program blocks for a key (a wait without a
    // deadline with no key typed ahead), after onBlock: a test that makes it readable sees
    // `ready` called when the program next blocks, as does one whose `wakeBy` has passed by
    // then; and again while a new watch has something to say at once.
    void watch(int fd, std::optional<Clock::time_point> wakeBy,
               std::function<void()> ready) override;

    // The last frame presented; only the part that its mode shows is current.
    const Frame& lastFrame() const { return last_; }
    // Called with every frame presented, for tests that look at what was shown on the way.
    std::function<void(const Frame&)> onPresent;
    // Called each time the program blocks for a key, for what a test lets happen meanwhile.
    std::function<void()> onBlock;
    int presentCount() const { return presents_; }
    int bellCount() const { return bells_; }
    // Keys still in the script, typed or not.
    std::size_t keysLeft() const;
    // Every status set, in order.
    const std::vector<HostStatus>& statuses() const { return statuses_; }
    // The descriptor watched, or -1.
    int watched() const { return watched_; }

private:
    std::deque<Key> typed_;
    std::deque<std::deque<Key>> later_;
    Frame last_;
    int presents_ = 0;
    int bells_ = 0;
    bool closeAtEnd_ = false;
    std::vector<HostStatus> statuses_;
    int watched_ = -1;
    std::optional<Clock::time_point> wakeBy_;
    std::function<void()> ready_;

    // Whether `ready` was called.
    bool callReady();
};

} // namespace molveran
