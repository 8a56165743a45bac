#pragma once

#include "platform/Frame.h"
#include "platform/image/ImageScaling.h"
#include "platform/image/IndexedImage.h"
#include "platform/image/RgbImage.h"
#include "platform/terminal/TerminalCapabilities.h"
#include "platform/terminal/picture/SixelEncoder.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace molveran {

// The canvas as a picture to send: in its own 16 colours where every pixel is repeated alike (at
// 1:1 and whole multiples), and in true colours, as an area average, at any other size.
using CanvasImage = std::variant<IndexedImage, RgbImage>;

// The frame's canvas scaled to `size` (see CanvasImage), with its top left corner at (x, y) of
// an image of `imageSize` that is black elsewhere.
CanvasImage canvasImage(const Frame& frame, PixelSize size, PixelSize imageSize, int x = 0,
                        int y = 0);
// The same for any picture of its own size and 16 colours (the canvas, or the text screen in
// pixels).
CanvasImage pictureImage(const IndexedImage& source, PixelSize size, PixelSize imageSize, int x = 0,
                         int y = 0);

// The image as sixels, for `columns` x `rows` cells of this size. The image must be exactly as
// large as those cells make a sixel image (see sixelImageSize), so that nothing is scaled on
// the way and every pixel arrives as it is.
//
// The 16-colour picture (at 1:1 and whole multiples) keeps its own palette registers, every
// pixel its exact colour; the true-colour one (area averaged below 1:1) has its colours reduced
// first (reduceColours), with a bound on how far any pixel moves.
std::string sixelImage(const IndexedImage& image, int columns, int rows, CellSize cell);
std::string sixelImage(const RgbImage& image, int columns, int rows, CellSize cell);
std::string sixelImage(const CanvasImage& image, int columns, int rows, CellSize cell);
// The frame's canvas scaled to `size`, with its top left corner at (x, y) of the sixel image for
// `columns` x `rows` cells, which is black elsewhere (as canvasImage and sixelImage make it). At
// 1:1 the encoder reads the frame's colour indices as they stand, with nothing copied first.
std::string canvasSixel(const Frame& frame, PixelSize size, int x, int y, int columns, int rows,
                        CellSize cell, SixelEncoder& encoder);
// The pixel size of the sixel image for `columns` x `rows` cells: the cells' width, and their
// height down to a whole number of sixel bands (6 pixels).
PixelSize sixelImageSize(int columns, int rows, CellSize cell);

// The image by the kitty graphics protocol, as a PNG, standing at the cursor at its own pixel
// size: image `id` in placement 1, so that sending it again replaces it in place; the cursor
// does not move (C=1, so the image may reach the last row without scrolling) and the terminal
// sends no answer.
std::string kittyImage(const CanvasImage& image, int id);
// Replaces the pixels of the kitty image `id` from (x, y) on with `part`, in place: the image
// shows the part at once (its first frame is edited). In one chunk only: kitty 0.26 takes the
// later chunks of a frame edit for a new image, and shows the part as the whole picture; nullopt
// where the part needs more (a few KB of PNG), for a picture sent whole instead.
std::optional<std::string> kittyFramePart(const RgbImage& part, int id, int x, int y);
// Deletes the kitty image `id` and frees its data.
std::string kittyDelete(int id);

// The image as an iTerm2 inline image (a PNG) at its own pixel size, at the cursor.
std::string iterm2Image(const CanvasImage& image);

std::string base64(std::span<const std::uint8_t> bytes);

} // namespace molveran
