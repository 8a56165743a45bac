#pragma once

// A WindowHost on SDL's offscreen driver, drawing into memory, and the events a window system
// would send it. Skipped where SDL cannot make such a window.

#include "platform/window/WindowHost.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace molveran::test {

class OffscreenWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }

    void SetUp() override {
        try {
            host_.emplace();
        } catch (const WindowUnavailable& e) {
            GTEST_SKIP() << "no offscreen window: " << e.what();
        }
    }

    void sendText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = host_->windowId();
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }

    // A key pressed (and, with `release`, let go), by its key and, unless given, the scan code
    // the keyboard has for it.
    void sendKeyEvents(SDL_Keycode sym, Uint16 mod, SDL_Scancode code, bool release) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = host_->windowId();
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = code != SDL_SCANCODE_UNKNOWN ? code : SDL_GetScancodeFromKey(sym);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
        if (release) {
            e.type = SDL_KEYUP;
            e.key.state = SDL_RELEASED;
            SDL_PushEvent(&e);
        }
    }

    std::optional<WindowHost> host_;
};

} // namespace molveran::test
