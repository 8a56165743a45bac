/*
 * Flips the window between full screen and normal, judging the present state by the window's flags
 * or by covering_.
 */
#include "platform/window/FullScreenSwitch.h"

namespace molveran {

void FullScreenSwitch::toggle(SDL_Window* window) {
    if (managed_) {
        // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test holds for it too.
        bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (covering_) {
        SDL_SetWindowBordered(window, SDL_TRUE);
        SDL_SetWindowSize(window, before_.w, before_.h);
        SDL_SetWindowPosition(window, before_.x, before_.y);
        covering_ = false;
        return;
    }
    SDL_Rect screen;
    // On failure the window and covering_ are untouched, so the next call tries again.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) {
        return;
    }
    // Must come before the changes below, which would overwrite the values to restore.
    SDL_GetWindowPosition(window, &before_.x, &before_.y);
    SDL_GetWindowSize(window, &before_.w, &before_.h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    SDL_RaiseWindow(window);
    covering_ = true;
}

} // namespace molveran
