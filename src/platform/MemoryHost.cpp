/*
 * Plays a script of keys to the program and records what it presents. Keys wait in one queue that
 * is ready now and in groups held back by pause(). A wait that finds the queue empty and has no
 * deadline runs onBlock, then the watched work, then releases one group, and throws when no group
 * is left.
 */
#include "platform/MemoryHost.h"

#include <poll.h>

namespace molveran {

MemoryHost& MemoryHost::type(Key key) {
    // While a group is held back, new keys join the newest one, which keeps typing order.
    if (later_.empty()) {
        typed_.push_back(key);
    } else {
        later_.back().push_back(key);
    }
    return *this;
}

MemoryHost& MemoryHost::type(std::string_view text) {
    for (char c : text) {
        type(Key::character(static_cast<std::uint8_t>(c)));
    }
    return *this;
}

MemoryHost& MemoryHost::type(std::initializer_list<Key> keys) {
    for (Key k : keys) {
        type(k);
    }
    return *this;
}

MemoryHost& MemoryHost::pause() {
    later_.emplace_back();
    return *this;
}

void MemoryHost::present(const Frame& frame) {
    copyShownPart(last_, frame);
    ++presents_;
    if (onPresent) {
        onPresent(frame);
    }
}

void MemoryHost::watch(int fd, std::optional<Clock::time_point> wakeBy,
                       std::function<void()> ready) {
    watched_ = ready ? fd : -1;
    wakeBy_ = ready ? wakeBy : std::nullopt;
    ready_ = ready ? std::move(ready) : nullptr;
}

bool MemoryHost::callReady() {
    if (!ready_) {
        return false;
    }
    pollfd p{watched_, POLLIN, 0};
    // The zero timeout only looks, and any event counts, a hang-up included.
    const bool readable = watched_ >= 0 && poll(&p, 1, 0) > 0 && p.revents != 0;
    if (readable || (wakeBy_ && Clock::now() >= *wakeBy_)) {
        // The watch is cleared before the call, so a new one set from inside ready survives.
        std::function<void()> ready = std::move(ready_);
        watched_ = -1;
        wakeBy_.reset();
        ready_ = nullptr;
        ready();
        return true;
    }
    return false;
}

std::optional<Key> MemoryHost::waitForKey(std::optional<Clock::time_point> deadline) {
    // Loops because a released group may be empty: two pauses in a row make the program block
    // twice.
    while (typed_.empty()) {
        if (deadline) {
            return std::nullopt; // the deadline passes at once: time is not simulated
        }
        // The program blocks: what goes on meanwhile, then the work watched for.
        if (onBlock) {
            onBlock();
        }
        while (callReady()) {
        }
        if (later_.empty()) {
            if (closeAtEnd_) {
                throw HostClosed{};
            }
            throw ScriptEnded{};
        }
        typed_ = std::move(later_.front());
        later_.pop_front();
    }
    Key k = typed_.front();
    typed_.pop_front();
    return k;
}

std::size_t MemoryHost::keysLeft() const {
    std::size_t n = typed_.size();
    for (const auto& group : later_) {
        n += group.size();
    }
    return n;
}

} // namespace molveran
