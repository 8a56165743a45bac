#pragma once

#include "platform/Host.h"
#include "platform/image/RgbImage.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace molveran {

// Thrown by WindowHost's constructor when no window can be opened, for want of a display, or
// when the window system layer would draw only into memory and that is not wanted.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host that shows the display in a window of its own, as a monitor would: the text screen
// in the 8 x 16 font and the canvas, both at 4:3, scaled by whole factors to fit the window (by
// area averaging where the window is smaller than the display), with the line cursor blinking.
// Keys come from the window, the bell from the sound device (silent without one). Drawing
// happens when the program waits, at most once per display refresh; a blink redraws only what
// blinks; every wait blocks in the window system's event wait.
class WindowHost : public Host {
public:
    // Whether a window system that shows nothing (the layer's dummy and offscreen drivers, which
    // draw into memory) will do: for tests, not for a user.
    enum class Shown { InMemoryToo, OnScreen };

    // Opens the window; throws WindowUnavailable without a display.
    explicit WindowHost(Shown shown = Shown::InMemoryToo);
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    void present(const Frame& frame) override;
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) override;
    void bell() override;
    // The title as the window's title ("molveran" where it is empty).
    void setStatus(const HostStatus& status) override;
    // The descriptor is waited for on a thread that wakes the window's wait with an event.
    void watch(int fd, std::optional<Clock::time_point> wakeBy,
               std::function<void()> ready) override;

    // Brings the window up to date as a wait would and reads it back, border included, pixel
    // for pixel.
    RgbImage capture();
    // The window's id in the window system layer, for tests that send it events.
    std::uint32_t windowId() const;

private:
    class Session;
    std::unique_ptr<Session> session_; // keeps the window system's types out of this header
};

} // namespace molveran
