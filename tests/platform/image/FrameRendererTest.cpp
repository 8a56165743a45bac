/*
 * Draws frames with renderFrame and reads them back as text with frameText, for the text screen
 * and for the canvas. The text screen has 25 rows of 80 cells of 8 x 16 pixels, the canvas 640 x
 * 480 pixels of its own plus a grid of 30 x 80 printed characters. Cells are addressed as row and
 * column from 1, pixels as x and y from 0.
 */
#include "platform/image/FrameRenderer.h"
#include "platform/image/Font8x16.h"

#include <gtest/gtest.h>

namespace molveran {
namespace {

// The colour index a glyph gives to pixel (dx, dy) of its cell.
std::uint8_t glyphPixel(std::uint8_t code, int dx, int dy, std::uint8_t fg, std::uint8_t bg) {
    // Bit 7 of a glyph row is the leftmost pixel, hence the shift by 7 - dx.
    return ((glyph(code)[dy] >> (7 - dx)) & 1) ? fg : bg;
}

TEST(FrameRenderer, TextScreenIsDrawnWithTheFontAt640By400) {
    Frame f;
    // Row 3, column 10 starts at pixel x = 9 * 8 = 72, y = 2 * 16 = 32; the last cell, row 25,
    // column 80, starts at 632, 384. A swap of rows and columns or a count from 0 would show here.
    f.cell(3, 10) = TextCell{'A', 14, 1, false};
    f.cell(25, 80) = TextCell{234, 15, 4, true};
    IndexedImage image = renderFrame(f);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    ASSERT_EQ(image.palette.size(), 16u);
    EXPECT_EQ(image.palette[14], (Rgb{255, 255, 85}));
    for (int dy = 0; dy < 16; ++dy) {
        for (int dx = 0; dx < 8; ++dx) {
            EXPECT_EQ(image.index(72 + dx, 32 + dy), glyphPixel('A', dx, dy, 14, 1));
            EXPECT_EQ(image.index(632 + dx, 384 + dy), glyphPixel(234, dx, dy, 15, 4));
        }
    }
    EXPECT_EQ(image.index(0, 0), 0);
    EXPECT_EQ(image.index(71, 40), 0); // the cell before 'A' is a blank in grey on black
}

TEST(FrameRenderer, VisibleCursorCoversTheBottomOfItsCell) {
    struct Case {
        CursorShape shape;
        int top; // first scan line of the cell that the cursor covers
    };
    for (Case c : {Case{CursorShape::Underline, 14}, Case{CursorShape::HalfBlock, 8}}) {
        Frame f;
        // A blank has no ink, so colour 12 in this cell can only come from the cursor, which takes
        // the cell's foreground. The cell covers x 8 to 15 and y 64 to 79.
        f.cell(5, 2) = TextCell{' ', 12, 0, false};
        f.cursor = Cursor{5, 2, true, c.shape};
        IndexedImage image = renderFrame(f);
        for (int dy = 0; dy < 16; ++dy) {
            EXPECT_EQ(image.index(8, 64 + dy), dy >= c.top ? 12 : 0) << "scan line " << dy;
            EXPECT_EQ(image.index(15, 64 + dy), dy >= c.top ? 12 : 0) << "scan line " << dy;
        }
        EXPECT_EQ(image.index(16, 79), 0);

        f.cursor.visible = false;
        EXPECT_EQ(renderFrame(f).index(8, 79), 0);
    }
}

TEST(FrameRenderer, CanvasIsItsOwnPixelsOneToOne) {
    Frame f;
    f.mode = DisplayMode::Graphics;
    f.pixel(0, 0) = 15;
    f.pixel(639, 479) = 9;
    f.pixel(320, 240) = 1;
    f.cursor = Cursor{1, 1, true, CursorShape::HalfBlock}; // never shown on the canvas
    f.palette[9] = Rgb{1, 2, 3};
    IndexedImage image = renderFrame(f);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 480);
    EXPECT_EQ(image.index(0, 0), 15);
    EXPECT_EQ(image.index(639, 479), 9);
    EXPECT_EQ(image.colour(639, 479), (Rgb{1, 2, 3}));
    EXPECT_EQ(image.index(320, 240), 1);
    // A half block cursor in the first cell would cover this pixel.
    EXPECT_EQ(image.index(0, 15), 0);
}

TEST(FrameRenderer, TextOfTheTextScreenIsUtf8WithoutTrailingBlanks) {
    Frame f;
    const char* hello = "Hello";
    for (int i = 0; i < 5; ++i) {
        f.cell(1, 3 + i).ch = static_cast<std::uint8_t>(hello[i]);
    }
    f.cell(2, 1).ch = 201; // double top-left corner
    f.cell(2, 2).ch = 234; // ohm sign
    std::string text = frameText(f);
    // Two lines with text and 23 empty ones make the 25 rows; an empty row still gives its line
    // end.
    std::string expected = "  Hello\n\u2554\u03A9\n" + std::string(23, '\n');
    EXPECT_EQ(text, expected);
}

TEST(FrameRenderer, TextOfTheCanvasIsItsPrintedCharacters) {
    Frame f;
    f.mode = DisplayMode::Graphics;
    f.glyph(1, 1) = GlyphCell{'Q', 14};
    f.glyph(1, 3) = GlyphCell{'2', 14};
    f.glyph(30, 80) = GlyphCell{'x', 15};
    std::string text = frameText(f);
    // The unprinted column 2 becomes a space between Q and 2. Rows 2 to 29 give 28 bare line ends,
    // and 79 spaces lead to column 80.
    std::string expected = "Q 2\n" + std::string(28, '\n') + std::string(79, ' ') + "x\n";
    EXPECT_EQ(text, expected);
}

} // namespace
} // namespace molveran
