/*
 * Checks the drawn circuit diagram, pixel by pixel and cell by cell, for designs of both
 * polarities. A test calls draw(), which sets the polarity and redraws the picture on the
 * fixture's canvas, and then reads colours from the canvas or labels from the screen's frame.
 * Colour 15 is white, 1 the blue ground and 0 black. The two lists of emitter marks are shared by
 * the test that tells the polarities apart and the one that rules out further differences; the
 * last test covers the state the drawing hands on to the parts list.
 */
#include "present/SchematicPlotter.h"
#include "platform/MemoryHost.h"
#include "platform/image/Font8x16.h"
#include "support/DisplayReplay.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molveran {
namespace {

// A point in canvas coordinates, counted from 0 at the top left, with the colour number expected
// there.
struct Pixel {
    int x;
    int y;
    int colour;
};

class SchematicPlotterTest : public ::testing::Test {
protected:
    void draw(bool isPnp) {
        // Only the polarity is set; the other fields of the record keep their defaults, and a
        // second call draws over the first picture.
        record.isPnp = isPnp;
        plotter.drawSchematic(record);
    }

    void expectPixels(const std::vector<Pixel>& expected, const char* what) {
        for (const Pixel& p : expected) {
            EXPECT_EQ(canvas.pixel(p.x, p.y), p.colour)
                << what << ": pixel (" << p.x << ", " << p.y << ")";
        }
    }

    MemoryHost host;
    TextScreen screen{host};
    GraphicsCanvas canvas{screen};
    SchematicPlotter plotter{screen, canvas};
    DesignRecord record;
};

// The emitter marks: white for NPN, blue for PNP at the first group, the reverse at the second.
const std::vector<std::pair<int, int>> npnMark = {
    {505, 225}, {505, 226}, {505, 227}, {505, 228}, {245, 225}, {245, 226}, {245, 227}, {245, 228},
    {504, 227}, {504, 228}, {503, 229}, {502, 229}, {246, 227}, {246, 228}, {248, 229}};
// These points form four mirrored pairs about x = 375, the middle between the two transistors: 491
// pairs with 259, and 494 with 256, both adding up to 750.
const std::vector<std::pair<int, int>> pnpMark = {{491, 215}, {492, 215}, {493, 215}, {494, 215},
                                                  {256, 215}, {257, 215}, {258, 215}, {259, 215}};

TEST_F(SchematicPlotterTest, EmitterMarksTellNpnFromPnp) {
    for (bool isPnp : {false, true}) {
        draw(isPnp);
        const char* what = isPnp ? "PNP" : "NPN";
        for (auto [x, y] : npnMark) {
            EXPECT_EQ(canvas.pixel(x, y), isPnp ? 1 : 15) << what << " (" << x << ", " << y << ")";
        }
        for (auto [x, y] : pnpMark) {
            EXPECT_EQ(canvas.pixel(x, y), isPnp ? 15 : 1) << what << " (" << x << ", " << y << ")";
        }
    }
}

// The list of what was drawn holds the whole picture of either design: replayed, it gives
// every pixel.
TEST_F(SchematicPlotterTest, TheDisplayListReplayedGivesThePicture) {
    for (bool isPnp : {false, true}) {
        draw(isPnp);
        // Compared inside EXPECT_TRUE so that a failure prints one line; EXPECT_EQ would try to
        // print both whole pixel arrays.
        EXPECT_TRUE(test::replayedPixels(screen.frame().drawing) == screen.frame().pixels)
            << (isPnp ? "PNP" : "NPN");
    }
}

TEST_F(SchematicPlotterTest, OnlyTheMarksAndTheSupplyLabelDiffer) {
    draw(false);
    // This has to be a copy, because the second draw changes the screen's own frame.
    CanvasPixels npn = screen.frame().pixels;
    draw(true);
    const CanvasPixels& pnp = screen.frame().pixels;
    std::vector<std::pair<int, int>> marks = npnMark;
    marks.insert(marks.end(), pnpMark.begin(), pnpMark.end());
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < CanvasWidth; ++x) {
            // The box of the supply label, four cells from row 4, column 22: x runs from 21 * 8 =
            // 168 to 199, y from 3 * 16 = 48 to 63.
            bool label = x >= 168 && x <= 199 && y >= 48 && y <= 63;
            bool mark = std::find(marks.begin(), marks.end(), std::pair{x, y}) != marks.end();
            bool differs = npn[y * CanvasWidth + x] != pnp[y * CanvasWidth + x];
            if (differs) {
                EXPECT_TRUE(label || mark) << "(" << x << ", " << y << ")";
            } else {
                // A mark that looks the same in both pictures is a failure too. Label pixels may
                // agree, since only the sign in front of "Vcc" changes.
                EXPECT_FALSE(mark) << "(" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(SchematicPlotterTest, PixelsTheDrawingMustHave) {
    draw(false);
    // Sample points where a small slip in a coordinate would show: line ends, corners, crossings
    // and the pixels just beside them. A neighbour of colour 1 or 0 proves that a line stops or is
    // one pixel wide.
    expectPixels(
        {
            // The crossing passes through a break in the other wire.
            {375, 185, 15},
            {377, 183, 1},
            {376, 184, 1},
            {374, 186, 1},
            {373, 187, 1},
            {378, 182, 15},
            {372, 188, 15},
            // The divider of the panel and the panel itself.
            {60, 300, 15},
            {59, 300, 0},
            {61, 300, 0},
            {60, 220, 15},
            {60, 385, 15},
            {8, 220, 15},
            {9, 221, 0},
            {180, 385, 15},
            {179, 384, 0},
            // The frame and what lies outside it.
            {1, 18, 15},
            {638, 463, 15},
            {638, 18, 15},
            {1, 463, 15},
            {2, 19, 1},
            {637, 462, 1},
            {0, 0, 0},
            {639, 479, 0},
            {0, 17, 0},
            {639, 464, 0},
            // The supply terminal: an open ring that the rail reaches.
            {210, 50, 1},
            {207, 50, 15},
            {213, 50, 15},
            {214, 50, 15},
            // The lead of R1 stops one pixel above the rail; those of R2 and R3 one below it.
            {245, 49, 15},
            {350, 51, 15},
            {400, 51, 15},
            // Resistor zig-zag of R1.
            {250, 135, 15},
            {240, 125, 15},
            {250, 115, 15},
            {240, 105, 15},
            {250, 95, 15},
            {240, 85, 15},
            {245, 80, 15},
            {250, 125, 1},
            // Ground symbol of Q2.
            {495, 270, 15},
            {515, 270, 15},
            {498, 275, 15},
            {512, 275, 15},
            {501, 280, 15},
            {509, 280, 15},
            {500, 280, 1},
        },
        "NPN");
}

TEST_F(SchematicPlotterTest, LabelsAreWhiteGlyphsOnBlackCells) {
    draw(false);
    struct Label {
        int row;
        int column;
        const char* text;
    };
    const Label labels[] = {{4, 22, "+Vcc"}, {7, 53, "R3"},      {7, 66, "R4"},  {15, 59, "Q2"},
                            {15, 35, "Q1"},  {12, 57, "C2"},     {12, 38, "C1"}, {11, 72, "Out #1"},
                            {7, 41, "R2"},   {11, 18, "Out #2"}, {7, 28, "R1"}};
    for (const Label& l : labels) {
        std::string text = l.text;
        for (std::size_t i = 0; i < text.size(); ++i) {
            int column = l.column + static_cast<int>(i);
            auto code = static_cast<std::uint8_t>(text[i]);
            EXPECT_EQ(screen.frame().glyph(l.row, column), (GlyphCell{code, 15}))
                << text << " at row " << l.row << ", column " << column;
            for (int dy = 0; dy < 16; ++dy) {
                for (int dx = 0; dx < 8; ++dx) {
                    // Bit 7 of a font row is the leftmost pixel, hence 7 - dx. Cells count from 1
                    // and pixels from 0, so "R3" at row 7, column 53 begins at x = 416, y = 96.
                    bool on = (glyph(code)[dy] >> (7 - dx)) & 1;
                    ASSERT_EQ(canvas.pixel((column - 1) * 8 + dx, (l.row - 1) * 16 + dy),
                              on ? 15 : 0)
                        << text << " cell " << i << " pixel " << dx << ", " << dy;
                }
            }
        }
    }
    // Exactly those cells hold characters.
    std::size_t cells = 0;
    for (const GlyphCell& g : screen.frame().glyphs) {
        cells += g.hasChar();
    }
    // 4 for the supply label, eight designators of 2 characters and two output labels of 6, which
    // makes 32. A stray character anywhere else on the canvas would raise the count.
    EXPECT_EQ(cells, 4u + 8 * 2 + 2 * 6);
}

TEST_F(SchematicPlotterTest, SupplyLabelFollowsTheDesign) {
    // PNP goes first, so the plus drawn afterwards also has to replace the minus in the same cell.
    draw(true);
    EXPECT_EQ(test::glyphRowText(screen.frame(), 4).substr(21, 4), "-Vcc");
    draw(false);
    EXPECT_EQ(test::glyphRowText(screen.frame(), 4).substr(21, 4), "+Vcc");
}

TEST_F(SchematicPlotterTest, LeavesTheCanvasReadyForThePartsList) {
    // Odd colours are set beforehand so that the 15 found below must come from the drawing and not
    // from what was set earlier.
    screen.setColors(3, 1);
    draw(false);
    EXPECT_EQ(screen.mode(), DisplayMode::Graphics);
    EXPECT_EQ(canvas.foregroundColor(), 15);
    EXPECT_EQ(screen.cursorRow(), 8);
    EXPECT_EQ(screen.cursorColumn(), 1);
    // The panel's text area, rows 15 to 24 and columns 3 to 22, is black apart from the divider.
    for (int y = 14 * 16; y < 24 * 16; ++y) {
        for (int x = 2 * 8; x < 22 * 8; ++x) {
            ASSERT_EQ(canvas.pixel(x, y), x == 60 ? 15 : 0) << "(" << x << ", " << y << ")";
        }
    }
}

} // namespace
} // namespace molveran
