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

// A palette PNG of the image: its palette holds the colours that the pixels use (in the image's
// palette order), at the fewest bits a pixel for them (1 for two colours, 2 for four, 4 for 16,
// else 8).
std::vector<std::uint8_t> encodePng(const IndexedImage& image);
// An 8-bit RGB PNG of the image.
std::vector<std::uint8_t> encodePng(const RgbImage& image);

// Decodes a PNG of the form that encodePng writes (a palette of 1, 2, 4 or 8 bits, unfiltered
// rows, not interlaced), checking every chunk. Throws PngError for anything else.
IndexedImage decodePng(std::span<const std::uint8_t> data);
// Decodes a PNG of either form that encodePng writes (palette or RGB) into its colours.
RgbImage decodePngColours(std::span<const std::uint8_t> data);

// Writes the image as a PNG file that replaces the one at `path` whole or not at all (see
// writeFileReplacing); a failure throws PngError with the file's name and the reason.
void writePngFile(const std::filesystem::path& path, const IndexedImage& image);
IndexedImage readPngFile(const std::filesystem::path& path);

} // namespace molveran
