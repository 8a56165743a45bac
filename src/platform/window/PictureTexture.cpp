/*
 * Keeps the picture in one streaming texture and writes pixels into it. load fills the whole
 * texture and patch a rectangle of it, both through store, which locks the pixels, converts them
 * and unlocks. A load must have succeeded before patch can work. A failed load drops the texture,
 * while a failed patch leaves it for the caller to reload.
 */
#include "platform/window/PictureTexture.h"

#include <cstdint>
#include <vector>

namespace molveran {

namespace {

// The picture's rows as the texture's 32-bit pixels (alpha, red, green, blue).
bool store(SDL_Texture* texture, const SDL_Rect* rect, const RgbImage& image) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, rect, &pixels, &pitch) != 0) {
        return false;
    }
    for (int y = 0; y < image.height; ++y) {
        // pitch counts bytes and may exceed four times the width, so the row is found in bytes
        // before the cast.
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(pixels) +
                                              static_cast<std::ptrdiff_t>(y) * pitch);
        const Rgb* from = image.pixels.data() + static_cast<std::size_t>(y) * image.width;
        for (int x = 0; x < image.width; ++x) {
            row[x] = 0xFF000000u | (Uint32{from[x].r} << 16) | (Uint32{from[x].g} << 8) |
                     Uint32{from[x].b};
        }
    }
    SDL_UnlockTexture(texture);
    return true;
}

} // namespace

bool PictureTexture::load(SDL_Renderer* renderer, const RgbImage& picture) {
    if (picture.width <= 0 || picture.height <= 0) {
        drop();
        return false;
    }
    // drop() leaves the remembered size as it was, so the size alone does not prove that a texture
    // exists.
    if (!texture_ || width_ != picture.width || height_ != picture.height) {
        texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, picture.width,
                                         picture.height));
        width_ = picture.width;
        height_ = picture.height;
    }
    if (!texture_ || !store(texture_.get(), nullptr, picture)) {
        drop();
        return false;
    }
    return true;
}

bool PictureTexture::patch(const PicturePatch& patch) {
    if (!texture_) {
        return false;
    }
    // store runs over the size of patch.pixels, not of this rectangle, so the two must agree.
    const SDL_Rect rect{patch.rect.x, patch.rect.y, patch.rect.width, patch.rect.height};
    return store(texture_.get(), &rect, patch.pixels);
}

} // namespace molveran
