#pragma once

#include "platform/image/IndexedImage.h"
#include "platform/image/RgbImage.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

namespace molveran {

// A PNG that cannot be read or written; the message says why.
struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A palette PNG of the image: its palette holds exactly the image's colours, at 4 bits a pixel
// for up to 16 of them, else 8.
std::vector<std::uint8_t> encodePng(const IndexedImage& image);
// An 8-bit RGB PNG of the image.
std::vector<std::uint8_t> encodePng(const RgbImage& image);

// Decodes a PNG of the form that encodePng writes (4- or 8-bit palette, unfiltered rows, not
// interlaced), checking every chunk. Throws PngError for anything else.
IndexedImage decodePng(std::span<const std::uint8_t> data);
// Decodes a PNG of either form that encodePng writes (palette or RGB) into its colours.
RgbImage decodePngColours(std::span<const std::uint8_t> data);

void writePngFile(const std::filesystem::path& path, const IndexedImage& image);
IndexedImage readPngFile(const std::filesystem::path& path);

} // namespace molveran
