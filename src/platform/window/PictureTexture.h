#pragma once

#include "platform/image/RgbImage.h"
#include "platform/window/SdlResources.h"
#include "platform/window/WindowScene.h"

namespace molveran {

// The picture area's pixels in the renderer's memory, the one texture the window is drawn from:
// made anew for each new picture or size, and patched where the picture blinks.
class PictureTexture {
public:
    // Replaces the texture's pixels with the picture; false when the renderer cannot hold it.
    bool load(SDL_Renderer* renderer, const RgbImage& picture);
    // Puts the patch's pixels in their place; false when that fails.
    bool patch(const PicturePatch& patch);

    SDL_Texture* get() const { return texture_.get(); }
    // Forgets the texture (the renderer lost its memory, or is going away).
    void drop() { texture_.reset(); }

private:
    SdlTexture texture_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace molveran
