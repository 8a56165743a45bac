// The whole program on the window host drawing into memory (the window system layer's offscreen
// driver), typed at with events sent to its window as the window system would send them.

#include "KeyScript.h"
#include "OffscreenWindow.h"
#include "Snapshot.h"
#include "control/DesignCycle.h"
#include "platform/image/FrameRenderer.h"
#include "platform/window/PictureArea.h"
#include "platform/window/WindowHost.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// The window system's libraries keep some memory to the end of the process: see WindowHostTest.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace molveran {
namespace {

// The window host as the program sees it, noting the mode of every frame it is given.
class ModeLog : public Host {
public:
    explicit ModeLog(Host& host) : host_(host) {}

    void present(const Frame& frame) override {
        if (modes.empty() || modes.back() != frame.mode) {
            modes.push_back(frame.mode);
        }
        host_.present(frame);
    }
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) override {
        return host_.waitForKey(deadline);
    }
    void bell() override { host_.bell(); }

    std::vector<DisplayMode> modes; // each change of mode once
private:
    Host& host_;
};

class WindowProgramTest : public test::OffscreenWindowTest {
protected:
    void typeText(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            const char one[2] = {*c, '\0'};
            pressKey(SDL_GetKeyFromName(one), KMOD_NONE);
            sendText(one);
        }
    }

    // A letter pressed with Alt: the window system sends the key and then its text.
    void typeWithAlt(char letter) {
        const char one[2] = {letter, '\0'};
        pressKey(SDL_GetKeyFromName(one), KMOD_LALT);
        sendText(one);
    }

    // A key pressed, not let go, as far as the program is concerned.
    void pressKey(SDL_Keycode sym, Uint16 mod) {
        sendKeyEvents(sym, mod, SDL_SCANCODE_UNKNOWN, false);
    }

    // Keys typed and not taken by the program.
    int keysLeft() {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_TEXTINPUT);
    }
};

TEST_F(WindowProgramTest, AltNAtTheRepeatPromptIsNoAnswerAndLineInputDropsIt) {
    // The title, then a design whose answers each carry an Alt+Q that line input drops (as
    // text it would quit, or spoil the number).
    pressKey(SDLK_RETURN, KMOD_NONE);
    for (const char* answer : {"n", "9", "1000", "5"}) {
        typeWithAlt('q');
        typeText(answer);
        typeWithAlt('q');
        pressKey(SDLK_RETURN, KMOD_NONE);
    }
    // At the repeat prompt Alt+N is no answer; y starts another design, which q ends.
    typeWithAlt('n');
    typeText("y");
    typeText("q");
    pressKey(SDLK_RETURN, KMOD_NONE);

    ModeLog log(*host_);
    EXPECT_EQ(runProgram(log, MOLVERAN_TEST_DATA_DIR), 0);
    EXPECT_EQ(log.modes, (std::vector<DisplayMode>{DisplayMode::Text, DisplayMode::Graphics,
                                                   DisplayMode::Text}))
        << "the design was not shown, or Alt+N ended the program at the repeat prompt";
    EXPECT_EQ(keysLeft(), 0);
}

// The canvas shrunk by area averaging, worked out here in the plainest way: each target pixel
// the mean of the source pixels under it, weighted by the area of each under it.
RgbImage areaAverage(const IndexedImage& image, int width, int height) {
    RgbImage out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(width) * height);
    const double sx = static_cast<double>(image.width) / width;
    const double sy = static_cast<double>(image.height) / height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::array<double, 3> sum{};
            for (int v = static_cast<int>(y * sy); v < image.height && v < (y + 1) * sy; ++v) {
                const double h =
                    std::min<double>(v + 1, (y + 1) * sy) - std::max<double>(v, y * sy);
                for (int u = static_cast<int>(x * sx); u < image.width && u < (x + 1) * sx; ++u) {
                    const double w =
                        std::min<double>(u + 1, (x + 1) * sx) - std::max<double>(u, x * sx);
                    const Rgb c = image.colour(u, v);
                    sum[0] += w * h * c.r;
                    sum[1] += w * h * c.g;
                    sum[2] += w * h * c.b;
                }
            }
            auto channel = [&](int k) {
                return static_cast<std::uint8_t>(std::lround(sum[k] / (sx * sy)));
            };
            out.pixels[static_cast<std::size_t>(y) * width + x] = {channel(0), channel(1),
                                                                   channel(2)};
        }
    }
    return out;
}

TEST_F(WindowProgramTest, WindowOf500By380KeepsEveryLineOfTheSchematic) {
    // Smaller than the picture needs, as a window manager that ignores the window's minimum
    // size (or a screen that small) makes it.
    Frame design = runSnapshot(parseKeyScript("{Enter}n{Enter}9{Enter}1000{Enter}5{Enter}"),
                               MOLVERAN_TEST_DATA_DIR)
                       .frame;
    ASSERT_EQ(design.mode, DisplayMode::Graphics);
    SDL_Window* window = SDL_GetWindowFromID(host_->windowId());
    SDL_SetWindowMinimumSize(window, 1, 1);
    SDL_SetWindowSize(window, 500, 380);
    host_->present(design);
    host_->waitForKey(Host::Clock::now());
    RgbImage shown = host_->capture();
    ASSERT_EQ(shown.width, 500);
    ASSERT_EQ(shown.height, 380);
    const PictureArea area = pictureArea(500, 380);
    ASSERT_EQ(area, (PictureArea{0, 2, 500, 375}));

    // The area average of the canvas, every pixel of it.
    const IndexedImage canvas = renderFrame(design);
    const RgbImage expected = areaAverage(canvas, area.width, area.height);
    int worst = 0;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const Rgb a = shown.at(area.x + x, area.y + y);
            const Rgb b = expected.at(x, y);
            worst =
                std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    }
    EXPECT_LE(worst, 1);

    // Every white wire of the schematic (runs of at least 8 white pixels across or down)
    // shows as a pale line where it lies: the red channel, which the blue panel lacks.
    int wires = 0;
    for (bool across : {true, false}) {
        const int lines = across ? CanvasHeight : CanvasWidth;
        const int length = across ? CanvasWidth : CanvasHeight;
        for (int line = 0; line < lines; ++line) {
            for (int i = 0; i < length;) {
                auto white = [&](int k) {
                    return (across ? canvas.index(k, line) : canvas.index(line, k)) == 15;
                };
                int end = i;
                while (end < length && white(end)) {
                    ++end;
                }
                if (end - i >= 8) {
                    ++wires;
                    int pale = 0;
                    int count = 0;
                    for (int k = i; k < end; ++k) {
                        // The brightest of the target pixels that this source pixel reaches.
                        PixelRect r =
                            scaledRect(across ? PixelRect{k, line, 1, 1} : PixelRect{line, k, 1, 1},
                                       CanvasWidth, CanvasHeight, area.width, area.height);
                        int red = 0;
                        for (int y = r.y; y < r.y + r.height; ++y) {
                            for (int x = r.x; x < r.x + r.width; ++x) {
                                red = std::max<int>(red, shown.at(area.x + x, area.y + y).r);
                            }
                        }
                        pale += red >= 90;
                        ++count;
                    }
                    EXPECT_EQ(pale, count) << (across ? "row " : "column ") << line << " from " << i
                                           << " to " << end - 1;
                }
                i = std::max(end, i + 1);
            }
        }
    }
    EXPECT_GT(wires, 20);
}

} // namespace
} // namespace molveran
