#pragma once

#include "platform/Host.h"
#include "platform/image/RgbImage.h"

#include <cstdint>
#include <memory>
#include <stdexcept>

namespace molveran {

// Thrown by WindowHost's constructor when no window can be opened, for want of a display.
class WindowUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The host that shows the display in a window of its own, as a monitor would: the text screen
// in the 8 x 16 font and the canvas, both at 4:3, scaled by whole factors to fit the window,
// with the line cursor blinking. Keys come from the window, the bell from the sound device
// (silent without one). Drawing happens when the program waits, at most once per display
// refresh, and every wait blocks in the window system's event wait.
class WindowHost : public Host {
public:
    // Opens the window; throws WindowUnavailable without a display.
    WindowHost();
    ~WindowHost() override;
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    void present(const Frame& frame) override;
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) override;
    void bell() override;

    // Draws what the window shows now and reads it back, border included, pixel for pixel.
    RgbImage capture();
    // The window's id in the window system layer, for tests that send it events.
    std::uint32_t windowId() const;

private:
    struct State;
    std::unique_ptr<State> state_; // keeps the window system's types out of this header
};

} // namespace molveran
