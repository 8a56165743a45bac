#pragma once

#include "platform/Frame.h"
#include "platform/image/IndexedImage.h"
#include "platform/terminal/ColorMapping.h"
#include "platform/terminal/TerminalCapabilities.h"
#include "platform/terminal/picture/PicturePlacement.h"
#include "platform/terminal/picture/SixelEncoder.h"

#include <optional>
#include <string>
#include <vector>

namespace molveran {

// The canvas, or the text screen drawn in pixels, as one image in a terminal that shows pixels
// (sixel, kitty or iTerm2). It
// remembers what it sent: the image goes out once for each change of the picture (or of where
// it stands), replaces the previous one in place, and is taken away again on request, so that no
// picture is left behind.
//
// Pure: no terminal is touched here; the caller writes the bytes.
class PixelPicture {
public:
    // The kitty image id of the canvas.
    static constexpr int kittyId = 1;

    // `sixelDisplayMode`: the terminal is known to honour sixel display mode (DECSDM), in which
    // a sixel may reach the last row without scrolling the screen. `colors`: how the terminal
    // is given colours, for the black of the margins around the picture.
    explicit PixelPicture(PictureMode mode, bool sixelDisplayMode = false,
                          ColorMode colors = ColorMode::TrueColor);

    PictureMode mode() const { return mode_; }
    bool sixelDisplayMode() const { return sixelDisplayMode_; }
    // Whether the picture must leave the terminal's last row free (see placePicture): a sixel
    // or inline image that reaches it scrolls the whole screen. A kitty image stands without
    // moving the cursor (C=1), and so does a sixel in display mode.
    bool keepsLastRowFree() const {
        return mode_ == PictureMode::Iterm2 || (mode_ == PictureMode::Sixel && !sixelDisplayMode_);
    }
    // Where a picture of `source` pixels stands in a terminal of this size, at most `limit`
    // large.
    std::optional<PicturePlacement> place(int terminalRows, int terminalColumns, CellSize cell,
                                          std::optional<PixelSize> limit,
                                          PixelSize source = {CanvasWidth, CanvasHeight}) const;

    // The bytes that make a terminal of this size show the frame's canvas, at most `limit`
    // large; empty when it already does. A terminal too small for any picture is left blank.
    std::string show(const Frame& frame, int terminalRows, int terminalColumns, CellSize cell,
                     std::optional<PixelSize> limit = std::nullopt);
    // The same for any picture of its own size and 16 colours: the text screen drawn in pixels
    // (640 x 400, as renderTextScreen makes it).
    std::string show(const IndexedImage& source, int terminalRows, int terminalColumns,
                     CellSize cell, std::optional<PixelSize> limit = std::nullopt);
    // Encodes the image that show() would send for the same arguments, and keeps it for that
    // show(), which then only checks that the frame is still the same. Nothing else changes: the
    // program may make the picture ready while the screen must still show something else.
    void prepare(const Frame& frame, int terminalRows, int terminalColumns, CellSize cell,
                 std::optional<PixelSize> limit = std::nullopt);
    // The bytes that take the picture away, leaving the screen blank; empty when none is shown.
    std::string remove();
    // The terminal no longer shows the picture (it was suspended, or cleared for other reasons):
    // the next show() sends it whole.
    void forget();
    bool shown() const { return shown_; }

    // Bytes that take away any picture of this mode, for when the program ends abruptly.
    static std::string removal(PictureMode mode);

    // How the last picture stood, for tests.
    const std::optional<PicturePlacement>& placement() const { return placement_; }

    // Whether the terminal edits a kitty image's frame in place (a=f), as kitty itself does:
    // a changed picture then sends only the part that changed. Sixels always may.
    void setKittyFrameEdits(bool edits) { kittyFrameEdits_ = edits; }

private:
    // The bytes that redraw only the part of the picture shown that differs from `source`.
    std::optional<std::string> patch(const IndexedImage& source, const PicturePlacement& place,
                                     CellSize cell, int terminalRows) const;
    // The image's bytes for the frame at this place (no placement sequences around them).
    std::string image(const Frame& frame, const PicturePlacement& place, CellSize cell);
    // The bytes before a picture: the screen cleared in `black` where it stands in a new place.
    std::string clearedFor(bool samePlace, Rgb black) const;

    // An image encoded ahead, and what it was encoded for.
    struct Prepared {
        PicturePlacement placement;
        CellSize cell;
        CanvasPixels pixels;
        Palette palette{};
        std::string bytes;
    };

    PictureMode mode_;
    bool sixelDisplayMode_;
    ColorMode colors_;
    bool shown_ = false;
    bool kittyFrameEdits_ = false;
    std::optional<PicturePlacement> placement_;
    CellSize cell_{};
    // The canvas last shown, or (source_) the other picture last shown.
    CanvasPixels pixels_;
    Palette palette_{};
    IndexedImage source_;
    std::optional<Prepared> prepared_;
    SixelEncoder sixels_;
};

} // namespace molveran
