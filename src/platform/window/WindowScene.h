#pragma once

#include "platform/BlinkClock.h"
#include "platform/Frame.h"
#include "platform/image/RgbImage.h"
#include "platform/window/PictureArea.h"

#include <array>
#include <functional>
#include <vector>

namespace molveran {

// A piece of the picture: where it lies in the picture area and its pixels.
struct PicturePatch {
    PixelRect rect;
    RgbImage pixels;
};

// What the window shows, worked out without the window: the last frame presented, drawn in a
// blink phase and scaled into the picture area of the drawable. It tells what a blink changes,
// so that the window redraws only that.
class WindowScene {
public:
    // Takes the part of the frame that its mode shows; whether the picture changed.
    bool setFrame(const Frame& frame);
    // Takes the drawable's size; whether the picture area changed.
    bool setDrawable(int width, int height);

    const PictureArea& area() const { return area_; }
    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }

    bool cursorBlinks() const;
    bool charactersBlink() const;
    // The phase as far as it matters: what does not blink counts as lit.
    BlinkPhase shownPhase(BlinkPhase phase) const;

    // The picture area's pixels in the phase.
    RgbImage picture(BlinkPhase phase) const;
    // The same handed over in bands of rows, each a patch, so that no picture of the whole area
    // is held at once.
    void paint(BlinkPhase phase, const std::function<void(const PicturePatch&)>& put) const;

    // The pieces of the picture that blinking changes (the cursor's cell, the cells of
    // blinking characters), as they are in the phase. Worked out once per phase and frame.
    const std::vector<PicturePatch>& blinkPatches(BlinkPhase phase);

private:
    std::vector<PixelRect> blinkingRects() const; // in the picture, where blinking shows

    Frame frame_;
    bool blinkingCharacters_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    PictureArea area_;
    std::array<std::vector<PicturePatch>, 4> patches_; // per phase (index: cursor, characters)
    std::array<bool, 4> patchesMade_{};
};

} // namespace molveran
