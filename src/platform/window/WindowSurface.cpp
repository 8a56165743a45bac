/*
 * Writes patches into the SDL surface of a window, in whatever direct-colour format it has, and
 * reads them back. take() must succeed first and be called again after a resize, since the other
 * methods use the pointer it stored; without a surface, drawing does nothing. What put() and
 * clear() write reaches the window only through show().
 */
#include "platform/window/WindowSurface.h"

#include <algorithm>
#include <cstdint>

namespace molveran {

bool WindowSurface::take() {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ != nullptr &&
        (surface_->format->palette != nullptr || surface_->format->BytesPerPixel < 2)) {
        surface_ = nullptr; // pixels of a palette of its own: not for a picture of any colour
    }
    return surface_ != nullptr;
}

void WindowSurface::clear() {
    if (surface_ != nullptr) {
        SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
    }
}

void WindowSurface::put(const PicturePatch& patch, int x, int y) {
    if (surface_ == nullptr) {
        return;
    }
    const SDL_PixelFormat* format = surface_->format;
    const int left = std::max(0, x + patch.rect.x);
    const int top = std::max(0, y + patch.rect.y);
    // The patch is clipped to the surface, and reading starts at the first column and row left: a
    // patch placed at -3 is written from surface column 0 and read from its own column 3.
    const int right = std::min(surface_->w, x + patch.rect.x + patch.pixels.width);
    const int bottom = std::min(surface_->h, y + patch.rect.y + patch.pixels.height);
    if (left >= right || top >= bottom) {
        return;
    }
    SDL_LockSurface(surface_);
    for (int row = top; row < bottom; ++row) {
        // Rows are found by the pitch, in bytes, because a row may be padded beyond its pixels.
        auto* to = static_cast<std::uint8_t*>(surface_->pixels) +
                   static_cast<std::ptrdiff_t>(row) * surface_->pitch;
        const Rgb* from = &patch.pixels.at(left - x - patch.rect.x, row - y - patch.rect.y);
        for (int column = left; column < right; ++column, ++from) {
            // SDL_MapRGB's sum for an opaque pixel of a format without a palette.
            const Uint32 pixel = static_cast<Uint32>(from->r >> format->Rloss) << format->Rshift |
                                 static_cast<Uint32>(from->g >> format->Gloss) << format->Gshift |
                                 static_cast<Uint32>(from->b >> format->Bloss) << format->Bshift |
                                 format->Amask;
            switch (format->BytesPerPixel) {
            case 4:
                reinterpret_cast<Uint32*>(to)[column] = pixel;
                break;
            case 2:
                reinterpret_cast<Uint16*>(to)[column] = static_cast<Uint16>(pixel);
                break;
            // No integer type is three bytes wide, so such a pixel is copied as bytes.
            default:
                SDL_memcpy(to + column * format->BytesPerPixel, &pixel, format->BytesPerPixel);
                break;
            }
        }
    }
    SDL_UnlockSurface(surface_);
}

void WindowSurface::show() {
    SDL_UpdateWindowSurface(window_);
}

void WindowSurface::show(const std::vector<SDL_Rect>& rects) {
    if (!rects.empty()) {
        SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    }
}

RgbImage WindowSurface::read() const {
    RgbImage image;
    if (surface_ == nullptr) {
        return image;
    }
    image.width = surface_->w;
    image.height = surface_->h;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    SDL_LockSurface(surface_);
    const int bytes = surface_->format->BytesPerPixel;
    for (int y = 0; y < image.height; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) +
                          static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        for (int x = 0; x < image.width; ++x) {
            // Zeroed because a pixel of two or three bytes fills only part of it.
            Uint32 pixel = 0;
            SDL_memcpy(&pixel, row + x * bytes, static_cast<std::size_t>(bytes));
            Rgb& c = image.at(x, y);
            // Channels narrower than 8 bits are widened again, so a colour may come back slightly
            // different from the one put.
            SDL_GetRGB(pixel, surface_->format, &c.r, &c.g, &c.b);
        }
    }
    SDL_UnlockSurface(surface_);
    return image;
}

} // namespace molveran
