#pragma once

#include "platform/Host.h"
#include "platform/image/ImageScaling.h"
#include "platform/image/IndexedImage.h"
#include "platform/web/WebKeys.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

// The host of the browser build: frames drawn on the page's canvas (the 640 x 400 text screen
// in the 8 x 16 font, the 640 x 480 canvas as it stands), the line cursor blinking as on the
// hardware, keys from the page's keyboard events and the text it is given, the bell as a short
// tone. The page's side (WebHost.js) lays out the canvas, blinks and plays the sound.
//
// The picture is scaled here, sharply (scaleSharp), to the canvas's own size in device pixels,
// which the page reports: every device pixel is drawn, none is left to the browser's scaling.
// Only what changed is scaled and sent again.
//
// The program's blocking waits stay as they are: waitForKey hands control back to the browser
// until a key arrives or the deadline passes (Asyncify unwinds the call stack and rewinds it),
// so nothing spins and the page stays responsive. Frames are drawn only then, when the browser
// can show them, and when the page's size changes.
class WebHost : public Host {
public:
    // At most this many keys wait to be taken, as in the terminal; beyond it typed and pasted
    // keys are dropped with one bell for the burst.
    static constexpr std::size_t keyLimit = 8192;

    WebHost();
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    void present(const Frame& frame) override;
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) override;
    void bell() override;

    // Lines that the page shows as text beside the picture while the canvas shows it (the parts
    // list of a design), from the app; taken away when the text screen returns.
    void setCaption(std::vector<std::string> lines);
    // The status line stands under the parts list, as text, while the canvas shows; the
    // page has no title of the program's own.
    void setStatus(const HostStatus& status) override;

    // Work done elsewhere in the page (a worker) that the program waits for without waiting.
    // The page has no descriptors: `fd` is not watched; `ready` is called from a later
    // waitForKey once the page has said that the work has something to say (workReady), or
    // once `wakeBy` has passed.
    void watch(int fd, std::optional<Clock::time_point> wakeBy,
               std::function<void()> ready) override;
    // The work watched has something to say: the wait wakes for it as for a key.
    void workReady();

    // Shows that the program has ended, with its exit status and why, when it did not end as
    // it should; returns when the user starts it again.
    void showEnd(int status, std::string_view fault = {});

    // A keydown event of the page; true when it was the program's (the page then keeps the
    // browser from acting on it).
    bool keyDown(const WebKeyEvent& event);
    // Text that the page was given otherwise (a paste, an input method, a touch keyboard).
    void typeText(std::string_view utf8);
    // The canvas's size in device pixels; the picture is drawn again at that size.
    void resize(int width, int height);

    // The host that the page's events go to: the one made last.
    static WebHost* active();

private:
    void draw();
    void drawPicture(const IndexedImage& lit);
    void sendText();
    void queue(Key key);

    Frame frame_;       // the last frame presented (only the part its mode shows)
    bool dirty_ = true; // the page does not show the last frame
    std::deque<Key> keys_;
    bool overflowed_ = false; // keys were dropped since the queue was last below its limit

    PixelSize size_;        // the canvas in device pixels, as the page reports it
    PixelSize drawnSize_;   // the size the page's picture was drawn at
    IndexedImage drawn_;    // what the page's picture shows, unscaled, lit
    std::string drawnText_; // the screen's text as last sent
    std::vector<std::string> caption_;
    bool captionSent_ = true;
    std::string statusLine_;
    bool statusSent_ = true;
    std::vector<std::uint8_t> rgba_; // a piece of the picture on its way to the page
    std::function<void()> ready_;    // the work watched
    std::optional<Clock::time_point> wakeBy_;
    bool workReady_ = false;
};

} // namespace molveran
