// Where the picture stands, how it is encoded, and when it is sent.

#include "platform/terminal/picture/PixelPicture.h"
#include "platform/terminal/picture/PictureEncoding.h"
#include "platform/terminal/picture/PicturePlacement.h"
#include "platform/terminal/picture/SixelEncoder.h"

#include "platform/image/FrameRenderer.h"
#include "platform/image/PngImage.h"

#include "support/CaseName.h"
#include "support/SixelDecoding.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <glib.h>
#include <random>
#include <regex>
#include <unistd.h>

namespace molveran {
namespace {

// ---- Placement -------------------------------------------------------------------------------

struct PlacementCase {
    // Printed when a row of the table fails, so a new row should have a name of its own.
    const char* name;
    int rows, columns;
    CellSize cell;
    // Withholds one terminal row from the picture: 31 rows with this set place the canvas as 30
    // rows without it.
    bool lastRowFree;
    // Empty where no picture can be placed, be it for want of room or of a known cell size.
    std::optional<PicturePlacement> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PlacementCase; without it a failing parameter is printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const PlacementCase& c) {
    return os << c.name;
}

// Expected values run row, column, rows, columns, width, height, the first two counted from 0.
// With 34 rows of 19 pixels, 480 / 19 needs 26 rows, and (34 - 26) / 2 = 4 lie above. With 25 rows
// of 16 and the last one free, 24 * 16 = 384 is the height, 384 * 4 / 3 = 512 the width, which is
// 64 columns, with (80 - 64) / 2 = 8 to the left.
const PlacementCase placementCases[] = {
    {"exactly the canvas", 30, 80, {8, 16}, false, PicturePlacement{0, 0, 30, 80, 640, 480}},
    {"the canvas and a free last row",
     31,
     80,
     {8, 16},
     true,
     PicturePlacement{0, 0, 30, 80, 640, 480}},
    {"centred in a larger terminal",
     34,
     82,
     {8, 16},
     true,
     PicturePlacement{1, 1, 30, 80, 640, 480}},
    {"twice the canvas", 62, 170, {8, 16}, false, PicturePlacement{1, 5, 60, 160, 1280, 960}},
    {"between multiples: the whole multiple",
     50,
     120,
     {8, 16},
     false,
     PicturePlacement{10, 20, 30, 80, 640, 480}},
    {"kitty's cells of 8 x 19", 34, 82, {8, 19}, false, PicturePlacement{4, 1, 26, 80, 640, 480}},
    {"cells of 7 x 15 end in a part cell",
     33,
     92,
     {7, 15},
     false,
     PicturePlacement{0, 0, 32, 92, 640, 480}},
    {"smaller: scaled down at 4:3",
     25,
     80,
     {8, 16},
     true,
     PicturePlacement{0, 8, 24, 64, 512, 384}},
    {"much smaller", 10, 20, {8, 16}, false, PicturePlacement{1, 0, 8, 20, 160, 120}},
    {"nothing fits", 1, 1, {8, 16}, true, std::nullopt},
    {"no cell size", 30, 80, {0, 0}, false, std::nullopt},
};

class PicturePlacements : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PicturePlacements, Place) {
    const PlacementCase& c = GetParam();
    auto got = placePicture(c.rows, c.columns, c.cell, c.lastRowFree);
    // Has to stop the test on a mismatch, since the block below reads through c.expected as soon
    // as got holds a value.
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_EQ(got->row, c.expected->row);
        EXPECT_EQ(got->column, c.expected->column);
        EXPECT_EQ(got->rows, c.expected->rows);
        EXPECT_EQ(got->columns, c.expected->columns);
        EXPECT_EQ(got->width, c.expected->width);
        EXPECT_EQ(got->height, c.expected->height);
        // Multiplied out so that the ratio is checked exactly in integers, with no rounding: 512 *
        // 3 = 384 * 4 = 1536.
        EXPECT_EQ(got->width * 3, got->height * 4) << "4:3";
        // A sixel band is six pixels high. Together with 4:3 this makes sizes go in steps of 8 x 6
        // pixels.
        EXPECT_EQ(got->height % 6, 0) << "whole sixel bands";
    }
}

// Makes one test of each row in the table, so a new row needs no code of its own.
INSTANTIATE_TEST_SUITE_P(Terminals, PicturePlacements, ::testing::ValuesIn(placementCases),
                         test::CaseName{});

TEST(PicturePlacement, NoLargerThanTheTerminalShows) {
    // xterm shows no sixel image over 1000 pixels: twice the canvas would vanish.
    auto p = placePicture(64, 170, {8, 16}, true, PixelSize{1000, 1000});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->width, 640);
    EXPECT_EQ(p->height, 480);
    // 63 is the 64 rows less the free last one. The odd row left over falls below the picture: 33
    // / 2 gives 16 above.
    EXPECT_EQ(p->row, (63 - 30) / 2);
    EXPECT_EQ(p->column, (170 - 80) / 2);
    // A limit below the canvas size scales the picture down instead of refusing it: the width of
    // 400 binds, and 400 * 3 / 4 = 300 is the height.
    auto small = placePicture(64, 170, {8, 16}, true, PixelSize{400, 400});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 400);
    EXPECT_EQ(small->height, 300);
}

TEST(PicturePlacement, TheSizeThatShowsTheCanvasAtItsOwnSize) {
    // 480 / 16 = 30 rows and the one kept free make 31; 640 / 8 = 80 columns.
    CellCount vt340 = cellsForFullSize({8, 16}, true);
    EXPECT_EQ(vt340.rows, 31);
    EXPECT_EQ(vt340.columns, 80);
    // Part cells count as whole ones: 640 / 9 is a little over 71, so 72 columns are needed. No
    // row is added here, as none is kept free.
    CellCount kitty = cellsForFullSize({9, 20}, false);
    EXPECT_EQ(kitty.rows, 24);
    EXPECT_EQ(kitty.columns, 72);
}

TEST(PicturePlacement, SixelDisplayModeWhereTheLastRowMakesThePictureLarger) {
    struct Case {
        const char* name;
        PictureMode mode;
        // Matters for sixels alone: the inline image case sets it and still keeps its last row
        // free.
        bool displayModeKnown;
        int rows, columns;
        PicturePlacement expected;
    };
    const PixelSize limit{1000, 1000};
    // Where the 30th row stays free, 29 * 16 = 464 pixels remain. The largest 4:3 size in whole
    // bands is then 616 x 462, which is 77 columns, with (80 - 77) / 2 = 1 to the left. In the 29
    // x 90 case the margin of 6 columns and the picture make 48 + 616 = 664 pixels, within the
    // limit, so display mode can be used.
    const Case cases[] = {
        {"display mode: the canvas in 80 x 30", PictureMode::Sixel, true, 30, 80,
         PicturePlacement{0, 0, 30, 80, 640, 480, true}},
        {"without it, the last row stays free", PictureMode::Sixel, false, 30, 80,
         PicturePlacement{0, 1, 29, 77, 616, 462, false}},
        {"a free row to spare: no display mode needed", PictureMode::Sixel, true, 31, 80,
         PicturePlacement{0, 0, 30, 80, 640, 480, false}},
        {"centred by the margin drawn into the image", PictureMode::Sixel, true, 29, 90,
         PicturePlacement{0, 6, 29, 77, 616, 462, true}},
        // 60 columns of margin and the canvas make 1120 pixels, more than xterm shows.
        {"an image with its margin too wide for the terminal", PictureMode::Sixel, true, 30, 200,
         PicturePlacement{0, 61, 29, 77, 616, 462, false}},
        {"kitty places without moving the cursor", PictureMode::Kitty, false, 30, 80,
         PicturePlacement{0, 0, 30, 80, 640, 480, false}},
        {"an inline image keeps the last row free", PictureMode::Iterm2, true, 30, 80,
         PicturePlacement{0, 1, 29, 77, 616, 462, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so that no placement can depend on the one before.
        PixelPicture picture(c.mode, c.displayModeKnown);
        auto got =
            picture.place(c.rows, c.columns, {8, 16},
                          c.mode == PictureMode::Sixel ? std::optional(limit) : std::nullopt);
        ASSERT_TRUE(got);
        // Compares whole placements, displayMode included, which the table at the top leaves at
        // its default. The fields are written out so that a failure shows which one differs.
        EXPECT_EQ(*got, c.expected)
            << got->row << " " << got->column << " " << got->rows << " " << got->columns << " "
            << got->width << " " << got->height << " " << got->displayMode;
    }
    // With display mode known no row is kept free, so 480 / 16 = 30 rows are enough, not 31.
    EXPECT_EQ(
        cellsForFullSize({8, 16}, PixelPicture(PictureMode::Sixel, true).keepsLastRowFree()).rows,
        30);
}

// ---- Encoding --------------------------------------------------------------------------------

// A canvas with something in every colour: stripes and a diagonal.
Frame sampleCanvas() {
    Frame f;
    f.mode = DisplayMode::Graphics;
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < CanvasWidth; ++x) {
            // Sixteen stripes of 40 pixels fill the 640 columns, one for each colour index. The
            // diagonal ends at x = 479, before the stripe of colour 15 begins at x = 600, so it
            // stands out in each stripe it crosses.
            f.pixel(x, y) = static_cast<std::uint8_t>(x == y ? 15 : (x / 40) % 16);
        }
    }
    return f;
}

// Decodes with glib, so that the encoder under test is checked against code that shares nothing
// with it.
std::vector<std::uint8_t> unbase64(const std::string& text) {
    gsize length = 0;
    // glib allocates the buffer and the caller owns it. The bytes are copied into the vector
    // before g_free gives it back.
    guchar* bytes = g_base64_decode(text.c_str(), &length);
    std::vector<std::uint8_t> out(bytes, bytes + length);
    g_free(bytes);
    return out;
}

TEST(PictureEncoding, Base64) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : cases) {
        std::vector<std::uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(base64(bytes), encoded) << plain;
    }
    // Every byte value, in every position of a group of three and with each length of the last
    // group, comes back through glib's decoder.
    std::vector<std::uint8_t> all(256);
    for (int b = 0; b < 256; ++b) {
        all[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    }
    // Dropping 0, 1 or 2 bytes leaves 256, 255 or 254, so the last group holds one, three or two
    // bytes, and each value moves to another position in its group.
    for (std::size_t skip = 0; skip < 3; ++skip) {
        std::vector<std::uint8_t> bytes(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end());
        EXPECT_EQ(unbase64(base64(bytes)), bytes) << skip;
    }
    // The 24 bits fall into the groups 62, 63, 62, 63, the two values whose characters are not
    // letters or digits. This pins the standard alphabet, not the URL one.
    EXPECT_EQ(base64(std::vector<std::uint8_t>{0xfb, 0xff, 0xbf}), "+/+/");
}

TEST(PictureEncoding, WholeMultiplesRepeatEachPixelAlikeAndPadWithBlack) {
    Frame f = sampleCanvas();
    // std::get throws if the other kind of image comes back, so this also checks that a whole
    // multiple keeps palette indices and mixes no colours.
    IndexedImage twice = std::get<IndexedImage>(canvasImage(f, {1280, 960}, {1290, 970}));
    ASSERT_EQ(twice.width, 1290);
    ASSERT_EQ(twice.height, 970);
    // Both strides are odd, so the samples fall on the first and on the second copy of a doubled
    // pixel, in both directions.
    for (int y = 0; y < 960; y += 37) {
        for (int x = 0; x < 1280; x += 13) {
            ASSERT_EQ(twice.index(x, y), f.pixel(x / 2, y / 2)) << x << "," << y;
        }
    }
    // The picture ends at 1280 x 960. These two points lie in the strips to the right of it and
    // below it, which hold index 0.
    EXPECT_EQ(twice.index(1285, 10), 0);
    EXPECT_EQ(twice.index(10, 965), 0);
    // Placed further in, with black before it.
    IndexedImage moved = std::get<IndexedImage>(canvasImage(f, {640, 480}, {700, 500}, 24, 16));
    // Column 23 is the last one before the picture's left edge at 24, so an offset wrong by one
    // shows here.
    EXPECT_EQ(moved.index(23, 100), 0);
    EXPECT_EQ(moved.index(24 + 100, 16 + 100), f.pixel(100, 100));
    // The picture's last pixel lands at (663, 495), still inside the 700 x 500 image, so nothing
    // is cut off.
    EXPECT_EQ(moved.index(24 + 639, 16 + 479), f.pixel(639, 479));
}

TEST(PictureEncoding, BelowTheCanvasSizeEveryPixelIsTheMeanOfWhatItCovers) {
    Frame f = sampleCanvas();
    // Half size: each pixel the mean of exactly four.
    RgbImage half = std::get<RgbImage>(canvasImage(f, {320, 240}, {330, 240}));
    ASSERT_EQ(half.width, 330);
    // Samples every third column and seventh row, which is enough to meet stripe edges as well as
    // the diagonal.
    for (int y = 0; y < 240; y += 7) {
        for (int x = 0; x < 320; x += 3) {
            int r = 0, g = 0, b = 0;
            // k runs through the 2 x 2 source block: k % 2 steps across and k / 2 steps down.
            for (int k = 0; k < 4; ++k) {
                Rgb c = f.palette[f.pixel(2 * x + k % 2, 2 * y + k / 2)];
                r += c.r;
                g += c.g;
                b += c.b;
            }
            // Adding 2 before dividing by 4 rounds to the nearest level: a sum of 510 gives 128,
            // where plain division would give 127.
            Rgb want{static_cast<std::uint8_t>((r + 2) / 4), static_cast<std::uint8_t>((g + 2) / 4),
                     static_cast<std::uint8_t>((b + 2) / 4)};
            ASSERT_EQ(half.at(x, y), want) << x << "," << y;
        }
    }
    // The image is 330 wide and the picture 320. Padding is a true black here, as this kind of
    // image has no palette index to fill with.
    EXPECT_EQ(half.at(325, 10), (Rgb{0, 0, 0}));
}

TEST(PictureEncoding, KittyChunksOfAPngThatDecodesToThePicture) {
    Frame f = sampleCanvas();
    // Speckled, so that its PNG takes several chunks even at four bits a pixel.
    for (int i = 0; i < 6000; ++i) {
        // The two large primes scatter the speckles over the canvas in a way that is the same on
        // each run. The largest product, 5999 * 104729, is about 628 million and fits an int.
        f.pixel((i * 7919) % CanvasWidth, (i * 104729) % CanvasHeight) =
            static_cast<std::uint8_t>(i % 16);
    }
    IndexedImage image = std::get<IndexedImage>(canvasImage(f, {640, 480}, {640, 480}));
    std::string bytes = kittyImage(image, 7);
    std::string payload;
    std::size_t at = 0;
    int chunks = 0;
    // Each turn takes one whole command, from its introducer to its terminator, and moves on to
    // the byte after it.
    while (at < bytes.size()) {
        // The next command has to begin exactly where the last one ended, so stray bytes between
        // chunks fail here.
        ASSERT_EQ(bytes.compare(at, 3, "\x1b_G"), 0);
        std::size_t end = bytes.find("\x1b\\", at);
        ASSERT_NE(end, std::string::npos);
        // Leaves out the three bytes of the introducer. What remains is the keys, a semicolon and
        // the base64 data.
        std::string body = bytes.substr(at + 3, end - at - 3);
        std::size_t semicolon = body.find(';');
        std::string keys = body.substr(0, semicolon);
        std::string data = body.substr(semicolon + 1);
        // The kitty protocol allows at most 4096 bytes of encoded data in a chunk.
        EXPECT_LE(data.size(), 4096u);
        if (chunks == 0) {
            EXPECT_NE(keys.find("a=T"), std::string::npos);
            EXPECT_NE(keys.find("f=100"), std::string::npos);
            EXPECT_NE(keys.find("i=7"), std::string::npos);
            EXPECT_NE(keys.find("p=1"), std::string::npos);
            EXPECT_NE(keys.find("q=2"), std::string::npos);
            EXPECT_NE(keys.find("C=1"), std::string::npos);
        } else {
            EXPECT_EQ(keys.find("a=T"), std::string::npos) << "keys only in the first chunk";
        }
        // The terminator is two bytes long, so a command whose end + 2 is the length of the whole
        // string is the final one.
        bool last = end + 2 == bytes.size();
        // m=1 tells the terminal that more data follows and m=0 that the image is complete; a
        // wrong value would leave it waiting or end the image early.
        EXPECT_NE(keys.find(last ? "m=0" : "m=1"), std::string::npos) << keys;
        payload += data;
        at = end + 2;
        ++chunks;
    }
    // Guards the test itself: with a single chunk, the rules for later chunks would go unchecked.
    EXPECT_GT(chunks, 1);
    // The chunks are joined before decoding, because they are pieces of one base64 text and not
    // texts of their own.
    IndexedImage decoded = decodePng(unbase64(payload));
    ASSERT_EQ(decoded.width, 640);
    ASSERT_EQ(decoded.height, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            // Compares colours, not indices, so the PNG may order its palette differently and
            // still pass.
            ASSERT_EQ(decoded.colour(x, y), image.colour(x, y)) << x << "," << y;
        }
    }
    // The same id as the image was sent with; q=2 keeps the terminal from answering, as its reply
    // would arrive as input.
    EXPECT_EQ(kittyDelete(7), "\x1b_Ga=d,d=I,q=2,i=7\x1b\\");
}

TEST(PictureEncoding, Iterm2InlineImageOfItsOwnSize) {
    IndexedImage image =
        std::get<IndexedImage>(canvasImage(sampleCanvas(), {640, 480}, {640, 480}));
    std::string bytes = iterm2Image(image);
    ASSERT_TRUE(bytes.starts_with("\x1b]1337;File=inline=1;size="));
    ASSERT_TRUE(bytes.ends_with("\a"));
    EXPECT_NE(bytes.find(";width=640px;height=480px;"), std::string::npos);
    std::size_t colon = bytes.find(':');
    // The first colon ends the arguments. The length leaves out everything up to that colon and
    // the closing bell: size - (colon + 1) - 1.
    std::vector<std::uint8_t> png = unbase64(bytes.substr(colon + 1, bytes.size() - colon - 2));
    // The size announced is that of the PNG itself, not of its longer base64 text.
    EXPECT_NE(bytes.find("size=" + std::to_string(png.size()) + ";"), std::string::npos);
    IndexedImage decoded = decodePng(png);
    EXPECT_EQ(decoded.width, 640);
    EXPECT_EQ(decoded.colour(100, 100), image.colour(100, 100));
}

TEST(PictureEncoding, SixelOnlyForTheSizeChafaMakesOfTheCells) {
    EXPECT_EQ(sixelImageSize(80, 30, {8, 16}).height, 480);
    // 31 * 16 = 496 is cut down to 82 bands of six, 492, never rounded up past the cells.
    EXPECT_EQ(sixelImageSize(80, 31, {8, 16}).height, 492); // whole bands of six
    EXPECT_EQ(sixelImageSize(92, 32, {7, 15}).width, 644);
    // 80 x 31 cells call for an image of 640 x 492, so one of 640 x 480 is refused and not
    // stretched.
    CanvasImage wrong = canvasImage(sampleCanvas(), {640, 480}, {640, 480});
    EXPECT_THROW(sixelImage(wrong, 80, 31, {8, 16}), std::invalid_argument);
    // Below the canvas size the image holds mixed colours, so this covers the other kind of
    // CanvasImage with the same rule.
    CanvasImage smaller = canvasImage(sampleCanvas(), {600, 450}, {600, 450});
    EXPECT_THROW(sixelImage(smaller, 80, 31, {8, 16}), std::invalid_argument);
}

TEST(PictureEncoding, SixelDecodesToThePicture) {
    if (!test::haveImageMagick()) {
        GTEST_SKIP() << "ImageMagick's convert is needed to decode sixels";
    }
    // Cells of 7 x 15: the picture and black padding to the end of the last cell.
    CellSize cell{7, 15};
    // 92 * 7 = 644 and 32 * 15 = 480, so four columns of black padding stand to the right of the
    // 640 pixels.
    PixelSize size = sixelImageSize(92, 32, cell);
    Frame f = sampleCanvas();
    IndexedImage image =
        std::get<IndexedImage>(canvasImage(f, {640, 480}, {size.width, size.height}));
    std::string six = sixelImage(image, 92, 32, cell);
    ASSERT_TRUE(six.starts_with("\x1bP"));
    ASSERT_TRUE(six.ends_with("\x1b\\"));

    test::RgbPicture shown = test::decodeSixel(six);
    ASSERT_EQ(shown.width, size.width);
    ASSERT_EQ(shown.height, size.height);
    // Mismatches are counted and reported once; a failure for each pixel could give over 300,000
    // messages. One percent is about 2.55 levels, hence the tolerance of 3.
    int wrong = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            Rgb got = shown.at(x, y);
            Rgb want = image.colour(x, y);
            // Sixel levels are percent: 0xAA arrives as 0xA8.
            if (std::abs(got.r - want.r) > 3 || std::abs(got.g - want.g) > 3 ||
                std::abs(got.b - want.b) > 3) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(SixelEncoder, FewColoursAreKeptExactlyAndManyStayNearTheirOwn) {
    RgbImage few{40, 30, {}};
    // Red runs through 200 values while green and blue stay fixed: 200 colours, fewer than the 256
    // allowed, so nothing has to be merged.
    for (int i = 0; i < 40 * 30; ++i) {
        few.pixels.push_back({static_cast<std::uint8_t>(i % 200), 7, 9});
    }
    IndexedImage exact = reduceColours(few, 256);
    ASSERT_EQ(exact.palette.size(), 200u);
    for (int i = 0; i < 40 * 30; ++i) {
        ASSERT_EQ(exact.palette[exact.pixels[i]], few.pixels[i]);
    }
    // 4096 colours, none of them common: every pixel stays within the group's step.
    RgbImage many{64, 64, {}};
    for (int i = 0; i < 64 * 64; ++i) {
        // Red and green together differ for each of the 4096 pixels, so no two are alike and the
        // palette has to be shared.
        many.pixels.push_back({static_cast<std::uint8_t>(i % 64), static_cast<std::uint8_t>(i / 64),
                               static_cast<std::uint8_t>(100 + i % 7)});
    }
    IndexedImage reduced = reduceColours(many, 256);
    ASSERT_LE(reduced.palette.size(), 256u);
    // Holds the worst error of a single channel over all pixels. A mean would hide one colour that
    // is far off.
    int largest = 0;
    for (int i = 0; i < 64 * 64; ++i) {
        Rgb a = reduced.palette[reduced.pixels[i]];
        Rgb b = many.pixels[i];
        largest =
            std::max({largest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    EXPECT_LE(largest, 8);
}

TEST(SixelEncoder, TheShapeOfTheSixels) {
    // Two colours over 3 x 7 pixels: two bands, the second one pixel high.
    IndexedImage image{3,
                       7,
                       {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1},
                       {Rgb{0, 0, 0}, Rgb{255, 128, 0}}};
    // A sixel character is 63 plus the column's bits, the top pixel being bit 0. In the first band
    // colour 0 has full columns (63 + 63 = '~') and one without its top pixel (63 + 62 = '}').
    // Colour 1 has that pixel alone (63 + 1 = '@'), and its empty last column is not sent. '$'
    // goes back to the start of the band, '-' on to the next. Levels are percents: 128 of 255
    // becomes 50.
    EXPECT_EQ(encodeSixels(image), "\x1bP0;1;0q\"1;1;3;7#0;2;0;0;0#1;2;100;50;0"
                                   "#0~}~$#1?@-#1@@@\x1b\\");
    IndexedImage wide{10, 1, std::vector<std::uint8_t>(10, 0), {Rgb{}}};
    // Ten equal characters become a run, !10@. The three in the test above stay as they are, since
    // !3@ would be no shorter.
    EXPECT_EQ(encodeSixels(wide), "\x1bP0;1;0q\"1;1;10;1#0;2;0;0;0#0!10@\x1b\\");
}

TEST(SixelEncoder, ABandIsPaintedWithItsCommonestColourFirstWhereThatIsShorter) {
    // Black with a few red dots: black over the whole band, then the dots.
    IndexedImage dots{12, 6, std::vector<std::uint8_t>(72, 0), {Rgb{0, 0, 0}, Rgb{255, 0, 0}}};
    dots.pixels[3] = 1;
    // Row 2, column 8; the other dot is in row 0, column 3.
    dots.pixels[12 * 2 + 8] = 1;
    // Black covers all twelve columns and red is painted over it, which saves cutting black around
    // the dots. After the dot in column 3 come four empty columns as !4?, then row 2 is bit 2: 63
    // + 4 = 'C'.
    EXPECT_EQ(encodeSixels(dots), "\x1bP0;1;0q\"1;1;12;6#0;2;0;0;0#1;2;100;0;0"
                                  "#0!12~$#1???@!4?C\x1b\\");
}

// Every pixel of 16 indexed colours is its colour, as another decoder (ImageMagick) reads it,
// to sixel's whole percents.
TEST(SixelEncoder, SixteenColoursDecodeToEveryPixel) {
    if (!test::haveImageMagick()) {
        GTEST_SKIP() << "ImageMagick's convert is needed to decode sixels";
    }
    // A fixed seed, so that the random picture is the same on each run and a failure can be
    // repeated.
    std::mt19937 rng(3);
    // Calls fill row by row from the top left. The random case depends on that order to get the
    // same picture each time.
    auto image = [](int width, int height, const std::function<std::uint8_t(int, int)>& fill) {
        IndexedImage i;
        i.width = width;
        i.height = height;
        Palette p = defaultPalette();
        i.palette.assign(p.begin(), p.end());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                i.pixels.push_back(fill(x, y));
            }
        }
        return i;
    };
    const Frame canvas = sampleCanvas();
    struct Case {
        const char* what;
        IndexedImage image;
    };
    // Besides the canvas, these cover one run as wide as the image, pixels with hardly any runs,
    // and 22 rows, which are three full bands and four rows more.
    const Case cases[] = {
        {"the sample canvas", image(640, 480, [&](int x, int y) { return canvas.pixel(x, y); })},
        {"a full-screen fill", image(640, 480, [](int, int) { return 14; })},
        {"random colours",
         image(640, 480, [&](int, int) { return static_cast<std::uint8_t>(rng() % 16); })},
        {"a last band of four rows",
         image(50, 22, [](int x, int y) { return static_cast<std::uint8_t>((x / 3 + y) % 16); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::RgbPicture shown = test::decodeSixel(encodeSixels(c.image));
        ASSERT_EQ(shown.width, c.image.width);
        ASSERT_EQ(shown.height, c.image.height);
        int wrong = 0;
        for (int y = 0; y < shown.height; ++y) {
            for (int x = 0; x < shown.width; ++x) {
                Rgb got = shown.at(x, y);
                Rgb want = c.image.colour(x, y);
                if (std::abs(got.r - want.r) > 3 || std::abs(got.g - want.g) > 3 ||
                    std::abs(got.b - want.b) > 3) {
                    ++wrong;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// A picture read where it stands (the canvas at 1:1 in the cells' image) decodes to the image
// it stands in, black around it, whichever side the margins are on; the same encoder, its
// working memory kept, encodes each in turn.
TEST(SixelEncoder, APlacedPictureDecodesAsTheImageItStandsIn) {
    if (!test::haveImageMagick()) {
        GTEST_SKIP() << "ImageMagick's convert is needed to decode sixels";
    }
    const Palette palette = defaultPalette();
    IndexedImage picture{37, 20, {}, {palette.begin(), palette.end()}};
    for (int i = 0; i < picture.width * picture.height; ++i) {
        // i / 37 is the row, so the pattern shifts from row to row and a picture read with the
        // wrong row length would not match.
        picture.pixels.push_back(static_cast<std::uint8_t>((i / 5 + i / 37) % 16));
    }
    struct Case {
        const char* what;
        int width, height, x, y;
    };
    // In the third case the picture begins in row 7, the second row of a band, so its rows and the
    // bands do not line up. In the last, 3 + 37 = 40 and 4 + 20 = 24, so it ends exactly at the
    // right and bottom edges.
    const Case cases[] = {
        {"exactly the picture", 37, 20, 0, 0},
        {"margins right and below, a part band", 40, 23, 0, 0},
        {"margins all round", 50, 36, 6, 7},
        {"margin left and above only", 40, 24, 3, 4},
    };
    // Shared by all cases on purpose: anything left in it from a picture of another size would
    // show up in the next one.
    SixelEncoder encoder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IndexedImage whole{c.width, c.height, {}, picture.palette};
        // Builds by hand the image expected, black first and the picture copied in at (c.x, c.y),
        // so that it does not rest on the encoder's own placing.
        whole.pixels.assign(static_cast<std::size_t>(c.width) * c.height, 0);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                whole.pixels[(c.y + y) * c.width + c.x + x] = picture.index(x, y);
            }
        }
        // The picture is passed as a pointer with its size and offset, so its pixels have to stay
        // alive and unchanged during the call.
        const test::RgbPicture shown = test::decodeSixel(
            encoder.encode(palette, c.width, c.height,
                           {picture.pixels.data(), picture.width, picture.height, c.x, c.y}));
        ASSERT_EQ(shown.width, c.width);
        ASSERT_EQ(shown.height, c.height);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Rgb got = shown.at(x, y);
                const Rgb want = whole.colour(x, y);
                wrong += std::abs(got.r - want.r) > 3 || std::abs(got.g - want.g) > 3 ||
                         std::abs(got.b - want.b) > 3;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(SixelEncoder, APixelOfAColourNotInThePaletteIsRefused) {
    IndexedImage image{4, 6, std::vector<std::uint8_t>(24, 1), {Rgb{}, Rgb{255, 0, 0}}};
    // Two colours make 0 and 1 the valid indices, so 2 is the first one out of range. It lies in
    // row 3, inside the band, with valid pixels before it.
    image.pixels[13] = 2;
    SixelEncoder encoder;
    EXPECT_THROW(encoder.encode(image), std::invalid_argument);
    // The same encoder has to work again after the throw. Its output is compared with that of a
    // fresh encoding, so anything kept from the refused image would differ.
    image.pixels[13] = 0;
    EXPECT_EQ(encoder.encode(image), encodeSixels(image)) << "nothing left of the refused one";
}

// ---- When it is sent -------------------------------------------------------------------------

int count(const std::string& text, std::string_view what) {
    // Counts matches that do not overlap, as the search goes on after the end of each one. `what`
    // must not be empty, or the search would stay in place.
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + what.size())) {
        ++n;
    }
    return n;
}

TEST(PixelPicture, DisplayModeIsSetForTheImageAndResetAfterIt) {
    PixelPicture picture(PictureMode::Sixel, true);
    // The canvas fills all 30 rows here, and this is the case in which the placement asks for
    // display mode.
    std::string bytes = picture.show(sampleCanvas(), 30, 80, {8, 16}, PixelSize{1000, 1000});
    std::size_t on = bytes.find("\x1b[?80h");
    std::size_t image = bytes.find("\x1bP");
    std::size_t off = bytes.find("\x1b[?80l");
    ASSERT_NE(on, std::string::npos);
    ASSERT_NE(off, std::string::npos);
    // The sequence that sets the mode is six bytes long, so nothing may stand between it and the
    // image.
    EXPECT_EQ(image, on + 6);
    // The mode is reset right after the image's two-byte terminator, so that it cannot affect what
    // is drawn later.
    EXPECT_EQ(off, bytes.find("\x1b\\", image) + 2);
    PixelPicture without(PictureMode::Sixel, false);
    EXPECT_EQ(without.show(sampleCanvas(), 30, 80, {8, 16}).find("\x1b[?80h"), std::string::npos);
}

TEST(PixelPicture, SentOncePerChangeOfThePictureAndReplacedInPlace) {
    PixelPicture picture(PictureMode::Kitty);
    Frame f = sampleCanvas();
    std::string first = picture.show(f, 30, 80, {8, 16});
    EXPECT_EQ(count(first, "a=T"), 1);
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    // Cursor positions count from 1, placements from 0, so a picture at row 0, column 0 is drawn
    // at 1;1.
    EXPECT_NE(first.find("\x1b[1;1H"), std::string::npos);
    EXPECT_TRUE(picture.shown());
    // The object remembers the picture it last sent, and an empty string means that there is
    // nothing to write.
    EXPECT_EQ(picture.show(f, 30, 80, {8, 16}), "") << "unchanged: nothing sent";

    // This pixel lies on the diagonal and held 15, so the picture really changes.
    f.pixel(10, 10) = 4;
    std::string changed = picture.show(f, 30, 80, {8, 16});
    // The image is sent again in full but without a clear or a delete, so the screen does not go
    // blank in between.
    EXPECT_EQ(count(changed, "a=T"), 1);
    EXPECT_EQ(changed.find("\x1b[2J"), std::string::npos) << "replaced in place, not cleared";
    EXPECT_EQ(changed.find("a=d"), std::string::npos);

    // No index changes here, only what index 4 stands for, and the stripe from x = 160 to 199 uses
    // it. Comparing indices alone would miss this.
    f.palette[4] = {1, 2, 3};
    EXPECT_NE(picture.show(f, 30, 80, {8, 16}), "") << "a new palette is a new picture";

    // In a larger terminal the canvas moves to row (40 - 30) / 2 = 5 and column (100 - 80) / 2 =
    // 10, which is 6;11 counted from 1.
    std::string moved = picture.show(f, 40, 100, {8, 16});
    EXPECT_NE(moved.find("a=d,d=I"), std::string::npos) << "the old one goes first";
    EXPECT_NE(moved.find("\x1b[6;11H"), std::string::npos);
}

// The screen is cleared for a picture in the canvas's black, so the margins on both sides (and
// the free last row) are black also where the terminal's own background is white.
TEST(PixelPicture, TheMarginsAreTheCanvassBlackInEveryColourMode) {
    struct Case {
        ColorMode colors;
        std::string clear;
    };
    // The same black as each colour mode can name it: direct RGB, entry 16 of the 256 colours, and
    // background 40 of the sixteen. The background is set before the clear, as the clear fills
    // with it.
    const Case cases[] = {
        {ColorMode::TrueColor, "\x1b[48;2;0;0;0m\x1b[2J"},
        {ColorMode::Palette256, "\x1b[48;5;16m\x1b[2J"},
        {ColorMode::Ansi16, "\x1b[40m\x1b[2J"},
    };
    for (const Case& c : cases) {
        for (PictureMode mode : {PictureMode::Sixel, PictureMode::Kitty, PictureMode::Iterm2}) {
            SCOPED_TRACE(std::string(pictureModeName(mode)) + " " + c.clear.substr(1));
            PixelPicture picture(mode, false, c.colors);
            // 24 rows of 13 pixels allow a height of 312 and so a width of 416, out of 100 * 6 =
            // 600, which leaves margins on both sides.
            std::string bytes = picture.show(sampleCanvas(), 24, 100, {6, 13});
            std::size_t clear = bytes.find(c.clear);
            ASSERT_NE(clear, std::string::npos);
            // The plain clear is the last four bytes of the expected sequence. Finding the first
            // one there means that no clear with another background comes earlier.
            EXPECT_EQ(bytes.find("\x1b[2J"), clear + c.clear.size() - 4) << "cleared once";
            const char* image = mode == PictureMode::Sixel   ? "\x1bP"
                                : mode == PictureMode::Kitty ? "\x1b_G"
                                                             : "\x1b]1337;";
            EXPECT_LT(clear, bytes.find(image)) << "before the picture";
        }
    }
}

TEST(PixelPicture, TakenAwayOnlyWhenShown) {
    for (PictureMode mode : {PictureMode::Sixel, PictureMode::Kitty, PictureMode::Iterm2}) {
        SCOPED_TRACE(std::string(pictureModeName(mode)));
        PixelPicture picture(mode);
        // Nothing has been shown yet, so there is nothing to erase and the screen is left alone.
        EXPECT_EQ(picture.remove(), "");
        picture.show(sampleCanvas(), 31, 80, {8, 16});
        std::string gone = picture.remove();
        EXPECT_NE(gone.find("\x1b[2J"), std::string::npos);
        // kitty keeps images by id and needs a delete command; for the other two clearing the
        // screen is enough.
        EXPECT_EQ(gone.find("a=d") != std::string::npos, mode == PictureMode::Kitty);
        EXPECT_FALSE(picture.shown());
        EXPECT_EQ(picture.remove(), "");
        // Called without an object, so it cannot know whether a picture is shown; only for kitty
        // does it give any bytes.
        EXPECT_EQ(PixelPicture::removal(mode).empty(), mode != PictureMode::Kitty);
    }
}

TEST(PixelPicture, ForgottenItIsSentWholeAgain) {
    PixelPicture picture(PictureMode::Sixel);
    Frame f = sampleCanvas();
    picture.show(f, 31, 80, {8, 16});
    // Without this the second call would return an empty string, the frame being the same. It is
    // for when the screen no longer holds what was sent.
    picture.forget();
    std::string again = picture.show(f, 31, 80, {8, 16});
    EXPECT_NE(again.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(again.find("\x1bP"), std::string::npos);
}

// ---- The text screen's picture, changed a little ---------------------------------------------

// A text screen with something in every cell, as the picture renderTextScreen makes of it.
Frame busyText() {
    Frame f;
    for (int r = 1; r <= TextRows; ++r) {
        for (int c = 1; c <= TextColumns; ++c) {
            // Rows and columns count from 1. The character changes with r * c and the third value
            // every three rows, so a patch put in the wrong cell would differ from what is there.
            f.cell(r, c) = {static_cast<std::uint8_t>('A' + (r * c) % 26), 15,
                            static_cast<std::uint8_t>((r / 3) % 8), false};
        }
    }
    f.cursor = {25, 10, true, CursorShape::Underline};
    return f;
}

IndexedImage textPicture(const Frame& f) {
    return renderTextScreen(f.text, f.palette, f.cursor);
}

using test::RgbPicture;

// kitty's default window: 71 x 22 cells of 9 x 18, the text screen at 632 x 395.
constexpr int kittyRows = 22;
constexpr int kittyColumns = 71;
// 71 * 9 = 639 and 22 * 18 = 396 pixels, which is not a whole number of pictures' pixels, so text
// cells and terminal cells do not line up.
constexpr CellSize kittyCell{9, 18};

// The pixels of `part` put over `whole` at (x, y).
RgbPicture overlaid(RgbPicture whole, const RgbPicture& part, int x, int y) {
    // `whole` is a copy, so the caller's picture stays as it was. Parts reaching past the right or
    // bottom edge are cut off; x and y must not be negative.
    for (int row = 0; row < part.height && y + row < whole.height; ++row) {
        for (int column = 0; column < part.width && x + column < whole.width; ++column) {
            whole.pixels[static_cast<std::size_t>((y + row) * whole.width + x + column)] =
                part.at(column, row);
        }
    }
    return whole;
}

int largestDifference(const RgbPicture& a, const RgbPicture& b) {
    int largest = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        for (int d : {a.pixels[i].r - b.pixels[i].r, a.pixels[i].g - b.pixels[i].g,
                      a.pixels[i].b - b.pixels[i].b}) {
            largest = std::max(largest, std::abs(d));
        }
    }
    // Pictures of different sizes give 256, more than two channel values can differ by, so they
    // fail whatever tolerance the caller allows.
    return a.pixels.size() == b.pixels.size() ? largest : 256;
}

// A key typed changes a cell or two: only the cells of the picture that hold the change go out,
// as a sixel at the cursor over the picture shown, which then shows exactly what the whole
// picture of the new screen would.
TEST(PixelPicture, ATextScreenChangedALittleSendsASixelOfTheCellsThatChanged) {
    if (!test::haveImageMagick()) {
        GTEST_SKIP() << "ImageMagick's convert is needed to decode sixels";
    }
    Frame before = busyText();
    Frame after = before;
    // Typing at the cursor changes two neighbouring cells: the character in column 10, and the
    // cursor that moves on to column 11.
    after.cell(25, 10).ch = '#';
    after.cursor.column = 11;
    PixelPicture picture(PictureMode::Sixel);
    // The first call sends the whole picture and the second is compared with it, so their order
    // matters.
    const std::string first = picture.show(textPicture(before), kittyRows, kittyColumns, kittyCell);
    const std::string patch = picture.show(textPicture(after), kittyRows, kittyColumns, kittyCell);
    ASSERT_NE(patch.find("\x1bP"), std::string::npos);
    EXPECT_EQ(patch.find("\x1b[2J"), std::string::npos) << "drawn over, not cleared";
    EXPECT_LT(patch.size() * 20, first.size()) << "a small part of the picture";
    // Where the patch stands: row 25 of 400 source rows is the picture's last rows.
    const PicturePlacement place = *picture.placement();
    std::smatch cup;
    // The match points into `patch`, which therefore has to outlive it. The first cursor position
    // in the bytes is taken as the patch's place.
    ASSERT_TRUE(std::regex_search(patch, cup, std::regex("\x1b\\[([0-9]+);([0-9]+)H")));
    const int row = std::stoi(cup[1]);
    const int column = std::stoi(cup[2]);
    const RgbPicture whole = test::decodeSixel(first.substr(first.find("\x1bP")));
    const RgbPicture part = test::decodeSixel(patch.substr(patch.find("\x1bP")));
    // From a cell counted from 1 on the screen to a pixel inside the picture: take off 1 and the
    // picture's own first column, then multiply by the cell width of 9.
    const int x = (column - 1 - place.column) * kittyCell.width;
    const int y = (row - 1 - place.row) * kittyCell.height;
    // Each sixel's colours are reduced on their own, each within a few levels (and sixel's
    // whole percents) of the picture's.
    PixelPicture fresh(PictureMode::Sixel);
    // An object that has shown nothing yet sends the whole picture, which gives the image to
    // compare the patched one with.
    const std::string all = fresh.show(textPicture(after), kittyRows, kittyColumns, kittyCell);
    EXPECT_LE(largestDifference(overlaid(whole, part, x, y),
                                test::decodeSixel(all.substr(all.find("\x1bP")))),
              8);
    // A new screen, most of it changed, goes out whole.
    const std::string other =
        picture.show(textPicture(Frame{}), kittyRows, kittyColumns, kittyCell);
    // Had only a part been sent, its height would be smaller than that of the first picture.
    EXPECT_EQ(test::decodeSixel(other.substr(other.find("\x1bP"))).height, whole.height);
}

// The PNG of the kitty command that begins the bytes, put together from its chunks.
std::vector<std::uint8_t> kittyPayload(const std::string& bytes) {
    std::string payload;
    for (std::size_t at = bytes.find("\x1b_G"); at != std::string::npos;
         at = bytes.find("\x1b_G", at + 1)) {
        const std::size_t semicolon = bytes.find(';', at);
        const std::size_t end = bytes.find("\x1b\\", semicolon);
        payload += bytes.substr(semicolon + 1, end - semicolon - 1);
        // Looks at the three bytes before the semicolon, so m has to be the last key. It stops at
        // the final chunk and leaves out any commands after it.
        if (bytes.compare(semicolon - 3, 3, "m=0") == 0) {
            break;
        }
    }
    return unbase64(payload);
}

RgbPicture pictureOf(const RgbImage& image) {
    return {image.width, image.height, image.pixels};
}

// kitty edits the image in place (a=f): the part that changed goes out as a PNG with where it
// stands. A terminal not known to edit frames gets the picture whole again.
TEST(PixelPicture, ATextScreenChangedALittleEditsTheKittyImagesFrame) {
    Frame before = busyText();
    Frame after = before;
    after.cell(12, 40).ch = '#';
    PixelPicture picture(PictureMode::Kitty);
    // Has to be set before the change is shown; the object at the end of this test leaves it off
    // and gets a whole image.
    picture.setKittyFrameEdits(true);
    const std::string first = picture.show(textPicture(before), kittyRows, kittyColumns, kittyCell);
    const std::string patch = picture.show(textPicture(after), kittyRows, kittyColumns, kittyCell);
    ASSERT_EQ(patch.find("a=T"), std::string::npos);
    // a=f with r=1 edits the first frame, X=1 replaces pixels instead of blending them, and i=1 is
    // the image's id. The position follows as x and y.
    const std::size_t keys = patch.find("a=f,r=1,X=1,f=100,q=2,i=1,x=");
    ASSERT_NE(keys, std::string::npos) << patch.substr(0, 60);
    EXPECT_NE(patch.find("m=0;"), std::string::npos) << "one chunk";
    int x = 0;
    int y = 0;
    ASSERT_EQ(std::sscanf(patch.c_str() + keys, "a=f,r=1,X=1,f=100,q=2,i=1,x=%d,y=%d", &x, &y), 2);
    // Does what the terminal would do: decodes the first image and lays the patch over it. keys -
    // 3 steps back to the start of the command, which kittyPayload looks for.
    const RgbPicture composed =
        overlaid(pictureOf(decodePngColours(kittyPayload(first.substr(first.find("\x1b_G"))))),
                 pictureOf(decodePngColours(kittyPayload(patch.substr(keys - 3)))), x, y);
    PixelPicture fresh(PictureMode::Kitty);
    const std::string all = fresh.show(textPicture(after), kittyRows, kittyColumns, kittyCell);
    // No difference is allowed, unlike with sixels: PNG loses nothing, and neither image has its
    // colours reduced.
    EXPECT_EQ(largestDifference(composed, pictureOf(decodePngColours(
                                              kittyPayload(all.substr(all.find("\x1b_G")))))),
              0);

    // The same change without frame edits enabled: a=T shows that the full image is sent again.
    PixelPicture whole(PictureMode::Kitty);
    whole.show(textPicture(before), kittyRows, kittyColumns, kittyCell);
    EXPECT_NE(whole.show(textPicture(after), kittyRows, kittyColumns, kittyCell).find("a=T"),
              std::string::npos);
}

TEST(PixelPicture, ATerminalTooSmallForAnyPictureIsLeftBlank) {
    PixelPicture picture(PictureMode::Sixel);
    // One row less the free one leaves none, so no picture can be placed; the screen is still
    // cleared, so nothing old remains on it.
    std::string bytes = picture.show(sampleCanvas(), 1, 1, {8, 16});
    EXPECT_NE(bytes.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(bytes.find("\x1bP"), std::string::npos);
    EXPECT_FALSE(picture.shown());
}

} // namespace
} // namespace molveran
