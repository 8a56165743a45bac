/*
 * Turns the last presented frame into pixels for a given blink phase, scaled to the picture area.
 * setFrame and setDrawable replace the state it draws from and drop the cached blink patches that
 * no longer fit. Patches are placed relative to the picture area, so its position in the drawable
 * is left to whoever draws them.
 */
#include "platform/window/WindowScene.h"

#include "platform/image/FrameRenderer.h"

#include <algorithm>

namespace molveran {

namespace {

// A dark cursor adds 1 and dark characters add 2, so both lit is slot 0 and both dark is slot 3 of
// the patch arrays.
std::size_t phaseIndex(BlinkPhase phase) {
    return (phase.cursorOn ? 0 : 1) + (phase.charactersOn ? 0 : 2);
}

} // namespace

bool WindowScene::setFrame(const Frame& frame) {
    // Only the part of the frame that its mode shows is kept and compared: the text screen is
    // presented after every operation, and copying the canvas each time would be wasted.
    bool same = frame.mode == frame_.mode && frame.cursor == frame_.cursor &&
                frame.palette == frame_.palette &&
                (frame.mode == DisplayMode::Text
                     ? frame.text == frame_.text
                     : frame.pixels == frame_.pixels && frame.glyphs == frame_.glyphs);
    if (same) {
        return false;
    }
    copyShownPart(frame_, frame);
    // In canvas mode the flag keeps its old value, which charactersBlink() hides by testing the
    // mode; going back to text counts as a change and sets it anew.
    if (frame.mode == DisplayMode::Text) {
        blinkingCharacters_ = std::any_of(frame.text.begin(), frame.text.end(),
                                          [](const TextCell& c) { return c.blink; });
    }
    patchesMade_.fill(false);
    return true;
}

bool WindowScene::setDrawable(int width, int height) {
    if (width == drawableWidth_ && height == drawableHeight_) {
        return false;
    }
    drawableWidth_ = width;
    drawableHeight_ = height;
    PictureArea area = pictureArea(width, height);
    // Patches depend on the area's size, not its position, so a resize that only moves the area
    // keeps them.
    bool changed = area.width != area_.width || area.height != area_.height;
    area_ = area;
    if (changed) {
        patchesMade_.fill(false);
    }
    return true;
}

bool WindowScene::cursorBlinks() const {
    return frame_.mode == DisplayMode::Text && frame_.cursor.visible;
}

bool WindowScene::charactersBlink() const {
    return frame_.mode == DisplayMode::Text && blinkingCharacters_;
}

// With a visible cursor and no blinking characters, a phase with both off becomes cursor off,
// characters on.
BlinkPhase WindowScene::shownPhase(BlinkPhase phase) const {
    return {phase.cursorOn || !cursorBlinks(), phase.charactersOn || !charactersBlink()};
}

RgbImage WindowScene::picture(BlinkPhase phase) const {
    return scaleSharp(renderFrame(litFrame(frame_, phase)), area_.width, area_.height);
}

void WindowScene::paint(BlinkPhase phase,
                        const std::function<void(const PicturePatch&)>& put) const {
    const IndexedImage lit = renderFrame(litFrame(frame_, phase));
    // 64 rows of a 1280-pixel area are 240 KB of pixels at a time.
    constexpr int bandRows = 64;
    for (int y = 0; y < area_.height; y += bandRows) {
        // The last band takes the rest: 1000 rows make fifteen bands of 64 and one of 40.
        const PixelRect band{0, y, area_.width, std::min(bandRows, area_.height - y)};
        put({band, scaleSharp(lit, area_.width, area_.height, band)});
    }
}

std::vector<PixelRect> WindowScene::blinkingRects() const {
    std::vector<PixelRect> rects;
    for (const PixelRect& cell : blinkingCells(frame_)) {
        PixelRect r = scaledRect(cell, TextColumns * CellWidth, TextRows * CellHeight, area_.width,
                                 area_.height);
        if (r.width > 0 && r.height > 0) {
            rects.push_back(r);
        }
    }
    return rects;
}

const std::vector<PicturePatch>& WindowScene::blinkPatches(BlinkPhase phase) {
    const std::size_t index = phaseIndex(phase);
    if (!patchesMade_[index]) {
        std::vector<PicturePatch>& patches = patches_[index];
        patches.clear();
        std::vector<PixelRect> rects = blinkingRects();
        if (!rects.empty()) {
            // Only the patches are scaled: each exactly as the whole picture has it.
            const IndexedImage lit = renderFrame(litFrame(frame_, phase));
            for (const PixelRect& r : rects) {
                patches.push_back({r, scaleSharp(lit, area_.width, area_.height, r)});
            }
        }
        // Set last, and for an empty list too: a frame without blinking cells is not searched
        // again, and a rendering that throws leaves the slot to be rebuilt.
        patchesMade_[index] = true;
    }
    return patches_[index];
}

} // namespace molveran
