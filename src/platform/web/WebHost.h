#pragma once

#include "platform/Host.h"
#include "platform/web/WebKeys.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace molveran {

// The host of the browser build: frames drawn on the page's canvas (the 640 x 400 text screen
// in the 8 x 16 font, the 640 x 480 canvas as it stands), the line cursor blinking as on the
// hardware, keys from the page's keydown events, the bell as a short tone. The page's side
// (WebHost.js) scales the canvas and plays the sound.
//
// The program's blocking waits stay as they are: waitForKey hands control back to the browser
// until a key arrives or the deadline passes (Asyncify unwinds the call stack and rewinds it),
// so nothing spins and the page stays responsive. Frames are drawn only then, when the browser
// can show them.
class WebHost : public Host {
public:
    WebHost();
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void present(const Frame& frame) override;
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) override;
    void bell() override;

    // Shows that the program has ended, with its exit status and why, when it did not end as
    // it should; returns when the user starts it again.
    void showEnd(int status, std::string_view fault = {});

    // A keydown event of the page; true when it was the program's (the page then keeps the
    // browser from acting on it).
    bool keyDown(const WebKeyEvent& event);

    // The host that the page's key events go to: the one made last.
    static WebHost* active();

private:
    void draw();

    Frame frame_; // the last frame presented (only the part its mode shows)
    bool hasBlinkingCharacters_ = false;
    bool dirty_ = true; // the page does not show the last frame
    std::deque<Key> keys_;
    // The picture in its blink phases, as RGBA: 0 lit, 1 with the cursor dark, 2 with blinking
    // characters dark, 3 both.
    std::array<std::vector<std::uint8_t>, 4> phases_;
};

} // namespace molveran
