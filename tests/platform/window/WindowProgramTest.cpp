// The whole program on the window host drawing into memory (the window system layer's offscreen
// driver), typed at with events sent to its window as the window system would send them.

#include "control/DesignCycle.h"
#include "platform/window/WindowHost.h"

#include <SDL.h>

#include <gtest/gtest.h>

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

class WindowProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
    }

    void SetUp() override {
        try {
            host_.emplace();
        } catch (const WindowUnavailable& e) {
            GTEST_SKIP() << "no offscreen window: " << e.what();
        }
    }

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

    void pressKey(SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = host_->windowId();
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }

    void sendText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = host_->windowId();
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }

    // Keys typed and not taken by the program.
    int keysLeft() {
        SDL_PumpEvents();
        return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_TEXTINPUT);
    }

    std::optional<WindowHost> host_;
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

} // namespace
} // namespace molveran
