#pragma once
// The neighbour of our sixel encoder in process: libsixel given the image's own palette (no
// colour reduction or dithering to do), as a program that links it would encode the canvas.

#include "platform/image/IndexedImage.h"

#include <string>

namespace measure {

// Whether libsixel was found when this tool was built (libsixel-dev).
#ifdef MOLVERAN_MEASURE_LIBSIXEL
inline constexpr bool haveLibsixel = true;
#else
inline constexpr bool haveLibsixel = false;
#endif

// The image as one sixel image by libsixel (its default encoding policy), every pixel in its
// palette colour; empty where libsixel failed or is not built in.
#ifdef MOLVERAN_MEASURE_LIBSIXEL
std::string libsixelImage(const molveran::IndexedImage& image);
#else
inline std::string libsixelImage(const molveran::IndexedImage&) {
    return {};
}
#endif

} // namespace measure
