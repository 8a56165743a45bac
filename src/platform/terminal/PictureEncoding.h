#pragma once

#include "platform/Frame.h"
#include "platform/image/IndexedImage.h"
#include "platform/terminal/TerminalCapabilities.h"

#include <cstdint>
#include <span>
#include <string>

namespace molveran {

// The canvas of the frame scaled by nearest neighbour to width x height (each target pixel takes
// the canvas pixel under its centre), in the frame's palette, standing at the top left of an
// image of imageWidth x imageHeight that is black elsewhere.
IndexedImage scaledCanvas(const Frame& frame, int width, int height, int imageWidth,
                          int imageHeight);

// The image as sixels, for `columns` x `rows` cells of this size, through chafa. The image must
// be exactly as large as chafa makes those cells (see sixelImageSize), so that chafa scales
// nothing and every pixel arrives as it is.
std::string sixelImage(const IndexedImage& image, int columns, int rows, CellSize cell);
// The pixel size of the sixel image that chafa makes for `columns` x `rows` cells: the cells'
// width, and their height down to a whole number of sixel bands (6 pixels).
PixelSize sixelImageSize(int columns, int rows, CellSize cell);

// The image by the kitty graphics protocol, as a PNG, standing at the cursor at its own pixel
// size: image `id` in placement 1, so that sending it again replaces it in place; the cursor
// does not move and the terminal sends no answer.
std::string kittyImage(const IndexedImage& image, int id);
// Deletes the kitty image `id` and frees its data.
std::string kittyDelete(int id);

// The image as an iTerm2 inline image (a PNG) at its own pixel size, at the cursor.
std::string iterm2Image(const IndexedImage& image);

std::string base64(std::span<const std::uint8_t> bytes);

} // namespace molveran
