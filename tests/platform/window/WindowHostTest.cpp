// The window host drawing into memory (the window system layer's offscreen driver), driven by
// events sent to its window as the window system would send them.

#include "platform/window/WindowHost.h"
#include "platform/image/FrameRenderer.h"
#include "platform/window/PictureArea.h"

#include "OffscreenWindow.h"
#include "PictureDifference.h"
#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

// The window system's libraries keep some memory to the end of the process, and some of them
// are unloaded before a leak check could name them, so leak checking is off in this process;
// the address and behaviour checks of a sanitizer build stay on.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace molveran {
namespace {

using test::differences;

using namespace std::chrono_literals;

class WindowHostTest : public test::OffscreenWindowTest {
protected:
    SDL_Window* window() { return SDL_GetWindowFromID(host_->windowId()); }

    void sendKey(SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                 SDL_Scancode code = SDL_SCANCODE_UNKNOWN) {
        sendKeyEvents(sym, mod, code, true);
    }

    void sendWindowEvent(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = host_->windowId();
        e.window.event = static_cast<Uint8>(id);
        SDL_PushEvent(&e);
    }

    // The keys waiting now, taken without blocking.
    std::vector<Key> waitingKeys() {
        std::vector<Key> keys;
        while (auto k = host_->waitForKey(Host::Clock::now())) {
            keys.push_back(*k);
        }
        return keys;
    }

    // The phases of a blink the window shows, in the order shown, each change once: watched at
    // each wait until the blink has changed twice (each phase drawn over the other) or `bound`
    // has passed. A wait beside other work may take longer than a whole blink, so the watch
    // ends on what it has seen, not at a fixed time. `phaseOf` tells what a capture shows: lit
    // (true), dark (false) or neither (nullopt, a fault, which ends the watch).
    std::vector<bool>
    blinkPhasesShown(const std::function<std::optional<bool>(const RgbImage&)>& phaseOf,
                     std::chrono::milliseconds bound = 5s) {
        std::vector<bool> shown;
        const auto until = Host::Clock::now() + bound;
        while (shown.size() < 3 && Host::Clock::now() < until) {
            const std::optional<bool> phase = phaseOf(host_->capture());
            if (!phase) {
                ADD_FAILURE() << "after " << shown.size() << " phases the window shows neither";
                break;
            }
            if (shown.empty() || shown.back() != *phase) {
                shown.push_back(*phase);
            }
            host_->waitForKey(Host::Clock::now() + 20ms);
        }
        return shown;
    }

    // What the window should show for the frame at its present size.
    RgbImage expected(const Frame& frame) {
        int width = 0;
        int height = 0;
        SDL_GetWindowSizeInPixels(window(), &width, &height);
        return windowPicture(renderFrame(frame), width, height);
    }
};

// A blink's phase told by the whole picture: lit where it is `lit`, dark where it is `dark`.
std::function<std::optional<bool>(const RgbImage&)> wholePicture(const RgbImage& lit,
                                                                 const RgbImage& dark) {
    return [&lit, &dark](const RgbImage& picture) -> std::optional<bool> {
        if (differences(picture, lit) == 0) {
            return true;
        }
        if (differences(picture, dark) == 0) {
            return false;
        }
        return std::nullopt;
    };
}

Frame textFrame() {
    Frame f;
    const std::string line = "NPN design or PNP design.";
    for (std::size_t i = 0; i < line.size(); ++i) {
        f.cell(5, 3 + static_cast<int>(i)) = TextCell{static_cast<std::uint8_t>(line[i]), 15, 1};
    }
    f.cell(1, 1) = TextCell{201, 14, 1};
    f.cell(25, 80) = TextCell{234, 12, 7};
    return f;
}

Frame canvasFrame() {
    Frame f;
    f.mode = DisplayMode::Graphics;
    for (int x = 0; x < CanvasWidth; ++x) {
        f.pixel(x, 0) = 15;
        f.pixel(x, 479) = 15;
    }
    for (int y = 100; y < 200; ++y) {
        for (int x = 300; x < 340; ++x) {
            f.pixel(x, y) = static_cast<std::uint8_t>(1 + (x + y) % 15);
        }
    }
    return f;
}

TEST_F(WindowHostTest, TypedTextAndKeyEventsArriveOnceEachInTypingOrder) {
    // A key that types a character sends both a key event and text: only the text counts.
    sendKey(SDLK_n);
    sendText("n");
    sendKey(SDLK_RETURN);
    sendText("9\xc3\xa9");
    sendKey(SDLK_LEFT);
    sendKey(SDLK_F12);
    sendKey(SDLK_KP_8, KMOD_NUM); // with Num Lock on, the digit comes as text
    sendText("8");
    EXPECT_EQ(waitingKeys(),
              (std::vector<Key>{Key::character('n'), Key::character(13), Key::character('9'),
                                Key::character(130), Key::extended(scan::Left),
                                Key::extended(scan::F12), Key::character('8')}));
}

TEST_F(WindowHostTest, CharacterOutsideTheCodePageIsRefusedAndTheNextOneStillArrives) {
    sendText("\xe2\x82\xac"); // the euro sign: refused with the bell, which has a device here
    sendText("5");
    EXPECT_EQ(waitingKeys(), (std::vector<Key>{Key::character('5')}));
    host_->bell(); // and a bell of the program's own rings on the same device
    EXPECT_EQ(waitingKeys(), (std::vector<Key>{}));
}

TEST_F(WindowHostTest, KeyWithAltArrivesWithoutItsCharacterAndTheNextTextStillCounts) {
    // The window system sends the key and then its text: with Alt held only the key counts.
    sendKey(SDLK_n, KMOD_LALT);
    sendText("n");
    sendKey(SDLK_n);
    sendText("n");
    sendKey(SDLK_F3, KMOD_RALT); // no text comes with it: the next key's text still counts
    sendKey(SDLK_y);
    sendText("y");
    EXPECT_EQ(waitingKeys(), (std::vector<Key>{Key::extended(49), Key::character('n'),
                                               Key::extended(106), Key::character('y')}));
}

TEST_F(WindowHostTest, CtrlCAndCtrlBreakAreBreak) {
    sendKey(SDLK_c, KMOD_LCTRL);
    sendKey(SDLK_PAUSE, KMOD_RCTRL, SDL_SCANCODE_PAUSE);
    EXPECT_EQ(waitingKeys(), (std::vector<Key>{Key::breakKey(), Key::breakKey()}));
}

TEST_F(WindowHostTest, AltEnterSwitchesFullScreenAndBackWithoutAKey) {
    sendKey(SDLK_RETURN, KMOD_LALT);
    EXPECT_EQ(waitingKeys(), (std::vector<Key>{}));
    EXPECT_NE(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    sendKey(SDLK_RETURN, KMOD_RALT);
    EXPECT_EQ(waitingKeys(), (std::vector<Key>{}));
    EXPECT_EQ(SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(WindowHostTest, ClosingTheWindowEndsTheWaitEvenWithKeysTyped) {
    sendText("y");
    sendWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_THROW(host_->waitForKey(std::nullopt), HostClosed);
}

TEST_F(WindowHostTest, QuitFromTheWindowSystemEndsTheWait) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_THROW(host_->waitForKey(Host::Clock::now() + 1s), HostClosed);
}

TEST_F(WindowHostTest, WaitWithADeadlineReturnsNothingWhenItPasses) {
    auto start = Host::Clock::now();
    EXPECT_FALSE(host_->waitForKey(start + 80ms).has_value());
    auto waited = Host::Clock::now() - start;
    EXPECT_GE(waited, 80ms);
    EXPECT_LT(waited, 2s);
}

TEST_F(WindowHostTest, KeyTypedDuringAWaitEndsIt) {
    sendText("q");
    auto start = Host::Clock::now();
    EXPECT_EQ(host_->waitForKey(start + 5s), Key::character('q'));
    EXPECT_LT(Host::Clock::now() - start, 1s);
}

// Work done elsewhere wakes the wait once, when its descriptor becomes readable, and not again
// while the descriptor stays readable; a descriptor watched no more wakes nothing.
TEST_F(WindowHostTest, AWatchedDescriptorWakesTheWaitOnce) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int calls = 0;
    std::optional<Host::Clock::time_point> calledAt;
    host_->watch(fds[0], std::nullopt, [&] {
        ++calls;
        calledAt = Host::Clock::now();
    });
    const auto start = Host::Clock::now();
    std::thread writer([&] {
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(write(fds[1], "x", 1), 1);
    });
    EXPECT_FALSE(host_->waitForKey(start + 1500ms).has_value());
    writer.join();
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(calledAt);
    EXPECT_GE(*calledAt - start, 100ms);
    EXPECT_LT(*calledAt - start, 1s) << "woken when the descriptor became readable";
    EXPECT_FALSE(host_->waitForKey(Host::Clock::now() + 200ms).has_value());
    EXPECT_EQ(calls, 1) << "once only";

    // Watched, then no more: nothing is called.
    host_->watch(fds[0], std::nullopt, [&] { ++calls; });
    host_->watch(-1, std::nullopt, nullptr);
    EXPECT_FALSE(host_->waitForKey(Host::Clock::now() + 200ms).has_value());
    EXPECT_EQ(calls, 1);

    // A descriptor that says nothing: the moment given wakes the wait instead.
    char byte = 0;
    ASSERT_EQ(read(fds[0], &byte, 1), 1);
    const auto watched = Host::Clock::now();
    host_->watch(fds[0], watched + 100ms, [&] {
        ++calls;
        calledAt = Host::Clock::now();
    });
    EXPECT_FALSE(host_->waitForKey(watched + 1500ms).has_value());
    EXPECT_EQ(calls, 2);
    EXPECT_GE(*calledAt - watched, 100ms);
    EXPECT_LT(*calledAt - watched, 1s);
    close(fds[0]);
    close(fds[1]);
}

// Keys typed ahead come first: the work watched for is told of only where the wait would
// block, with or without a descriptor (a watch for "as soon as the program waits").
TEST_F(WindowHostTest, WatchedWorkIsToldOfOnlyOnceTheKeysTypedAheadAreTaken) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    for (int fd : {fds[0], -1}) {
        SCOPED_TRACE(fd < 0 ? "no descriptor" : "a readable descriptor");
        int calls = 0;
        host_->watch(fd, fd < 0 ? std::optional(Host::Clock::now()) : std::nullopt,
                     [&] { ++calls; });
        sendText("ab");
        std::this_thread::sleep_for(50ms); // time for the descriptor's event to come
        EXPECT_EQ(host_->waitForKey(std::nullopt), Key::character('a'));
        EXPECT_EQ(host_->waitForKey(std::nullopt), Key::character('b'));
        EXPECT_EQ(calls, 0);
        const auto start = Host::Clock::now();
        EXPECT_FALSE(host_->waitForKey(start + 300ms).has_value());
        EXPECT_EQ(calls, 1);
    }
    close(fds[0]);
    close(fds[1]);
}

TEST_F(WindowHostTest, WindowShowsTextScreenAndCanvasScaledAt4By3) {
    for (const Frame& frame : {textFrame(), canvasFrame()}) {
        host_->present(frame);
        RgbImage shown = host_->capture();
        EXPECT_EQ(differences(shown, expected(frame)), 0u)
            << (frame.mode == DisplayMode::Text ? "text screen" : "canvas");
    }
}

TEST_F(WindowHostTest, ResizedWindowShowsTheLargestWholeFactorCentred) {
    struct Case {
        int width, height;
    };
    host_->present(canvasFrame());
    for (Case c : {Case{1400, 1000}, Case{1280, 960}, Case{2000, 1000}, Case{700, 700}}) {
        SDL_SetWindowSize(window(), c.width, c.height); // the resize events come with it
        waitingKeys();
        RgbImage shown = host_->capture();
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        EXPECT_EQ(differences(shown, expected(canvasFrame())), 0u) << c.width << " x " << c.height;
    }
}

TEST_F(WindowHostTest, CursorBlinksWhileALineIsRead) {
    for (CursorShape shape : {CursorShape::Underline, CursorShape::HalfBlock}) {
        Frame on = textFrame();
        on.cursor = Cursor{5, 28, true, shape};
        Frame off = on;
        off.cursor.visible = false;
        host_->present(on);
        RgbImage withCursor = expected(on);
        RgbImage withoutCursor = expected(off);
        ASSERT_NE(differences(withCursor, withoutCursor), 0u);

        // The window shows the one and the other in turn, and nothing else.
        const std::vector<bool> shown = blinkPhasesShown(wholePicture(withCursor, withoutCursor));
        EXPECT_EQ(shown.size(), 3u);
    }
}

TEST_F(WindowHostTest, ABlinkRedrawsOnlyTheCursorsRectangle) {
    Frame on = textFrame();
    on.cursor = Cursor{5, 28, true, CursorShape::Underline};
    Frame off = on;
    off.cursor.visible = false;
    host_->present(on);
    waitingKeys(); // the window's first events (shown, exposed) are taken, and it is drawn
    host_->capture();

    // The cursor's cell in the window.
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window(), &width, &height);
    const PictureArea area = pictureArea(width, height);
    PixelRect cell = scaledRect({27 * 8, 4 * 16, 8, 16}, 640, 400, area.width, area.height);
    cell.x += area.x;
    cell.y += area.y;

    // Marks on the window's own pixels all around the cursor's rectangle, where a full redraw
    // would paint over them.
    SDL_Surface* surface = SDL_GetWindowSurface(window());
    ASSERT_NE(surface, nullptr);
    const Rgb mark{1, 2, 3};
    const std::vector<std::pair<int, int>> marks = {{cell.x - 1, cell.y},
                                                    {cell.x + cell.width, cell.y},
                                                    {cell.x, cell.y - 1},
                                                    {cell.x, cell.y + cell.height},
                                                    {cell.x - 1, cell.y - 1},
                                                    {cell.x + cell.width, cell.y + cell.height},
                                                    {0, 0},
                                                    {width - 1, height - 1},
                                                    {width / 2, cell.y + 3 * cell.height}};
    for (auto [x, y] : marks) {
        SDL_Rect r{x, y, 1, 1};
        SDL_FillRect(surface, &r, SDL_MapRGB(surface->format, mark.r, mark.g, mark.b));
    }

    // Through a whole blink period the cursor comes and goes and the marks stay.
    const RgbImage lit = expected(on);
    const RgbImage dark = expected(off);
    const std::vector<bool> phases =
        blinkPhasesShown([&](const RgbImage& picture) -> std::optional<bool> {
            for (auto [x, y] : marks) {
                if (picture.at(x, y) != mark) {
                    ADD_FAILURE() << "redrawn at " << x << ", " << y;
                    return std::nullopt;
                }
            }
            bool isOn = true;
            bool isOff = true;
            for (int y = cell.y; y < cell.y + cell.height; ++y) {
                for (int x = cell.x; x < cell.x + cell.width; ++x) {
                    isOn = isOn && picture.at(x, y) == lit.at(x, y);
                    isOff = isOff && picture.at(x, y) == dark.at(x, y);
                }
            }
            return isOn    ? std::optional<bool>(true)
                   : isOff ? std::optional<bool>(false)
                           : std::nullopt;
        });
    EXPECT_EQ(phases.size(), 3u);

    // Exposed, the window is drawn whole again.
    sendWindowEvent(SDL_WINDOWEVENT_EXPOSED);
    waitingKeys();
    RgbImage shown = host_->capture();
    EXPECT_NE(shown.at(0, 0), mark);
}

TEST_F(WindowHostTest, WindowCannotBeMadeSmallerThanThePictureAtItsOwnSize) {
    SDL_SetWindowSize(window(), 500, 380);
    waitingKeys();
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window(), &width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
}

TEST_F(WindowHostTest, AltEnterKeepsThePictureWholeInAndOutOfFullScreen) {
    // The drawable's size is whatever the window system made of the switch: the picture is
    // fitted to it each time, and on the next screen too.
    host_->present(canvasFrame());
    for (int press = 0; press < 2; ++press) {
        sendKey(SDLK_RETURN, KMOD_LALT);
        waitingKeys();
        RgbImage shown = host_->capture();
        EXPECT_EQ(differences(shown, expected(canvasFrame())), 0u)
            << (press == 0 ? "full screen " : "back in the window ") << shown.width << " x "
            << shown.height;
        host_->present(textFrame());
        shown = host_->capture();
        EXPECT_EQ(differences(shown, expected(textFrame())), 0u) << "the next screen";
        host_->present(canvasFrame());
    }
}

TEST_F(WindowHostTest, BlinkingCharactersBlinkAndOthersStay) {
    Frame on = textFrame();
    on.cell(10, 10) = TextCell{'B', 14, 4, true};
    Frame off = on;
    off.cell(10, 10).ch = ' ';
    host_->present(on);
    RgbImage lit = expected(on);
    RgbImage dark = expected(off);

    const std::vector<bool> shown = blinkPhasesShown(wholePicture(lit, dark));
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(WindowHostTest, CanvasShowsNoCursor) {
    Frame f = canvasFrame();
    f.cursor = Cursor{3, 3, true, CursorShape::HalfBlock};
    host_->present(f);
    auto until = Host::Clock::now() + 300ms;
    while (Host::Clock::now() < until) {
        EXPECT_EQ(differences(host_->capture(), expected(canvasFrame())), 0u);
        host_->waitForKey(Host::Clock::now() + 30ms);
    }
}

TEST(WindowHostSound, BellWithoutASoundDeviceIsSilentAndHarmless) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::optional<WindowHost> host;
    try {
        host.emplace();
    } catch (const WindowUnavailable& e) {
        GTEST_SKIP() << "no offscreen window: " << e.what();
    }
    host->bell();
    host->bell();
    EXPECT_FALSE(host->waitForKey(Host::Clock::now() + 10ms).has_value());
    unsetenv("SDL_AUDIODRIVER");
}

} // namespace
} // namespace molveran
