#pragma once
// The neighbour of our sixel encoder in process: libsixel given the image's own palette (no
// colour reduction or dithering to do), as a program that links it would encode the canvas.

#include "platform/image/IndexedImage.h"

#include <string>

namespace measure {

// The image as one sixel image by libsixel (its default encoding policy), every pixel in its
// palette colour; empty where libsixel failed.
std::string libsixelImage(const molveran::IndexedImage& image);

} // namespace measure
