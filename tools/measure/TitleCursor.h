#pragma once

// The title screen as a window of this size shows it, with the cursor lit and dark, and the
// rectangle in which the two differ: what the measured neighbours of molveran-window draw once
// and then blink.

#include "Snapshot.h"
#include "platform/image/FrameRenderer.h"
#include "platform/image/RgbImage.h"
#include "platform/window/PictureArea.h"
#include "platform/window/PictureDifference.h"

#include <filesystem>

namespace molveran {

struct TitleCursorPictures {
    RgbImage lit;  // the whole title, the cursor lit
    RgbImage dark; // the whole title, the cursor dark
    PixelRect cursor;
};

inline TitleCursorPictures titleCursorPictures(const std::filesystem::path& dataDirectory,
                                               int width, int height) {
    Frame frame = runSnapshot({}, dataDirectory).frame;
    TitleCursorPictures pictures;
    frame.cursor.visible = true;
    pictures.lit = windowPicture(renderFrame(frame), width, height);
    frame.cursor.visible = false;
    pictures.dark = windowPicture(renderFrame(frame), width, height);
    pictures.cursor = test::differingRect(pictures.lit, pictures.dark);
    return pictures;
}

} // namespace molveran
