#pragma once

#include "platform/image/RgbImage.h"
#include "platform/window/SdlResources.h"
#include "platform/window/WindowScene.h"

namespace molveran {

// The window's own pixels (its SDL surface), which the window system is handed rectangle by
// rectangle: the picture is written into them straight from the scene, a patch at a time, and
// nothing else holds a copy of the whole picture.
class WindowSurface {
public:
    explicit WindowSurface(SDL_Window* window) : window_(window) {}

    // Takes the surface as it is now (a resize makes it anew); false where the window has none.
    bool take();
    int width() const { return surface_ != nullptr ? surface_->w : 0; }
    int height() const { return surface_ != nullptr ? surface_->h : 0; }

    // Black everywhere.
    void clear();
    // The patch's pixels at its place, moved by (x, y).
    void put(const PicturePatch& patch, int x, int y);
    // Hands the whole surface, or these rectangles of it, to the window system.
    void show();
    void show(const std::vector<SDL_Rect>& rects);
    // What the surface holds.
    RgbImage read() const;

private:
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr; // owned by the window
};

} // namespace molveran
