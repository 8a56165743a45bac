#pragma once

#include "platform/image/IndexedImage.h"
#include "platform/image/RgbImage.h"

namespace molveran {

// A size in pixels.
struct PixelSize {
    int width = 0;
    int height = 0;

    bool operator==(const PixelSize&) const = default;
};

// A rectangle of pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect&) const = default;
};

// The largest picture of the canvas's shape (4:3) that `room` holds: the largest whole multiple
// of 640 x 480 (every pixel repeated alike, so the picture stays crisp), or, in a room smaller
// than the canvas, the largest size made of whole units of 4 * unit x 3 * unit pixels (exactly
// 4:3; a unit of 2 makes heights of whole sixel bands). {0, 0} when not even one unit fits.
PixelSize fitCanvas(PixelSize room, int unit = 1);
// The same for a picture of any size: the largest whole multiple of `source` that `room`
// holds, or the largest size of exactly its shape made of whole units (its sides divided by
// their greatest common divisor, times `unit`: 4 x 3 for 640 x 480, 8 x 5 for the 640 x 400
// text screen).
PixelSize fitPicture(PixelSize room, PixelSize source, int unit = 1);

// Whether a picture of this size shows an image of `source` size with every pixel repeated
// alike: the same whole factor (1 included) across and down.
bool isWholeMultiple(PixelSize picture, PixelSize source);

// The image scaled to width x height by nearest neighbour: each target pixel takes the source
// pixel under its centre. A whole factor repeats every pixel exactly that often; the palette
// stays the image's own.
IndexedImage scaleNearest(const IndexedImage& image, int width, int height);

// The image scaled to width x height by area averaging: every target pixel covers a rectangle
// of the source, and its colour is the mean of the source pixels there, each weighted by how
// much of it the rectangle covers. Shrunk this way no line or stroke is lost: one thinner than
// a target pixel shows as a paler line, not as a gap. Exact integer arithmetic, so the result
// is the same on every machine.
RgbImage scaleAreaAverage(const IndexedImage& image, int width, int height);
// The same for a part of the scaled picture only: the pixels of `part` (clipped to width x
// height) of the image scaled to width x height, each exactly as the whole picture has it.
RgbImage scaleAreaAverage(const IndexedImage& image, int width, int height, const PixelRect& part);

// The image scaled sharply to width x height, as a picture should be shown at any size: where
// the size is a whole multiple of the image's across and down (the two factors may differ, as
// for the 640 x 400 text screen at 3200 x 2400) every pixel is repeated exactly that often;
// otherwise the image is in effect repeated to the next whole multiple and that is area-averaged
// down, which gives exactly the area average of the image itself. So every source row and
// column gets the same share of the picture, none is dropped or doubled, and a stroke that
// falls between two target pixels shows on both, paler.
RgbImage scaleSharp(const IndexedImage& image, int width, int height);
// The part `part` of that picture only (clipped to width x height).
RgbImage scaleSharp(const IndexedImage& image, int width, int height, const PixelRect& part);

// The pixels of a picture scaled from sourceWidth x sourceHeight to targetWidth x targetHeight
// that a rectangle of the source reaches: every target pixel that covers any of it.
PixelRect scaledRect(const PixelRect& source, int sourceWidth, int sourceHeight, int targetWidth,
                     int targetHeight);

// The image in true colours, pixel for pixel.
RgbImage toRgb(const IndexedImage& image);

} // namespace molveran
