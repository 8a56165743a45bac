// molveran-sdl-surface: the least an SDL program does to show the title screen with its cursor
// blinking on the window's own surface, as molveran-window draws, for the figures of
// molveran-measure: the neighbour of molveran-window. It draws the title once into the window
// surface (with SDL's framebuffer handed to the window system directly, as molveran-window
// asks), and at each change of the cursor's blink writes the cursor's rectangle and sends that
// rectangle alone. It keeps no picture of its own but the cursor's rectangle, dark and lit; an
// exposed window is sent the surface again.

#include "TitleCursor.h"
#include "platform/BlinkClock.h"
#include "platform/window/PictureDifference.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <malloc.h>

namespace {

using molveran::RgbImage;

// The picture's pixels into the surface at (x, y).
void put(SDL_Surface* surface, const RgbImage& picture, int x, int y) {
    for (int row = 0; row < picture.height; ++row) {
        auto* to =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                      static_cast<std::ptrdiff_t>(y + row) * surface->pitch) +
            x;
        for (int column = 0; column < picture.width; ++column) {
            const molveran::Rgb& c = picture.at(column, row);
            to[column] = SDL_MapRGB(surface->format, c.r, c.g, c.b);
        }
    }
}

} // namespace

int main() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "molveran-sdl-surface: %s\n", SDL_GetError());
        return 1;
    }
    // The size molveran-window takes: twice the display's where the screen has room for it.
    SDL_Rect usable;
    const int scale = SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
                              usable.w >= 2 * molveran::CanvasWidth &&
                              usable.h >= 2 * molveran::CanvasHeight
                          ? 2
                          : 1;
    const int width = scale * molveran::CanvasWidth;
    const int height = scale * molveran::CanvasHeight;
    SDL_Window* window = SDL_CreateWindow("molveran-sdl-surface", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
    if (surface == nullptr || surface->format->BytesPerPixel != 4 || surface->w < width ||
        surface->h < height) {
        std::fprintf(stderr, "molveran-sdl-surface: no window surface: %s\n", SDL_GetError());
        return 1;
    }

    // The title with the cursor lit into the surface, and the cursor's rectangle dark and lit;
    // the pictures they were made from are gone before the window is shown.
    RgbImage cursorPictures[2];
    molveran::PixelRect cursor;
    {
        const molveran::TitleCursorPictures title =
            molveran::titleCursorPictures(MOLVERAN_SURFACE_DATA_DIR, width, height);
        cursor = title.cursor;
        cursorPictures[0] = molveran::test::pictureRect(title.dark, cursor);
        cursorPictures[1] = molveran::test::pictureRect(title.lit, cursor);
        SDL_LockSurface(surface);
        put(surface, title.lit, 0, 0);
        SDL_UnlockSurface(surface);
    }
    malloc_trim(0);
    SDL_UpdateWindowSurface(window);

    using Clock = molveran::BlinkClock::Clock;
    const molveran::BlinkClock blink(Clock::now());
    bool on = true;
    for (;;) {
        const Clock::time_point now = Clock::now();
        const auto next = blink.nextChange(now, true, false).value_or(now + std::chrono::hours(1));
        const int timeout =
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout) != 0) {
            if (event.type == SDL_QUIT) {
                break;
            }
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                SDL_UpdateWindowSurface(window);
            }
            continue;
        }
        const bool nowOn = blink.phase(Clock::now()).cursorOn;
        if (nowOn != on && cursor.width > 0) {
            on = nowOn;
            SDL_LockSurface(surface);
            put(surface, cursorPictures[on], cursor.x, cursor.y);
            SDL_UnlockSurface(surface);
            const SDL_Rect rect{cursor.x, cursor.y, cursor.width, cursor.height};
            SDL_UpdateWindowSurfaceRects(window, &rect, 1);
        }
    }
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
