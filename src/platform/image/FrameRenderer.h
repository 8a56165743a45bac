#pragma once

#include "platform/Frame.h"
#include "platform/image/ImageScaling.h"
#include "platform/image/IndexedImage.h"

#include <string>
#include <vector>

namespace molveran {

// The picture a frame shows, one image pixel per display pixel, in the frame's palette: the
// 640 x 480 canvas as it stands, or the 80 x 25 text screen drawn with the 8 x 16 font as
// 640 x 400 pixels, with the cursor when it is shown.
IndexedImage renderFrame(const Frame& frame);
// The 80 x 25 text screen of these cells, palette and cursor as 640 x 400 pixels, as
// renderFrame draws it.
IndexedImage renderTextScreen(const std::array<TextCell, TextColumns * TextRows>& text,
                              const Palette& palette, const Cursor& cursor);

// Where blinking changes the picture of the frame (in its own pixels, as renderFrame draws it):
// the cursor's cell while the cursor is shown, and each run of blinking characters along a row.
// Nothing on the canvas, which has neither.
std::vector<PixelRect> blinkingCells(const Frame& frame);

// The characters of the frame as UTF-8 text, one line per row with trailing blanks removed: the
// 25 rows of the text screen, or the 30 rows of the canvas's text grid, where a cell shows its
// printed character while it still holds it and a blank otherwise.
std::string frameText(const Frame& frame);

} // namespace molveran
