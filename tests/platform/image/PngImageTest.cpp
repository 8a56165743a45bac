/*
 * Checks the PNG codec in memory and through files. encodePng takes a palette image or a true
 * colour one; decodePng gives back only palette images, while decodePngColours reads both forms as
 * colours. Besides round trips, the tests look at fixed byte positions of the encoded file,
 * because a round trip alone would not notice an encoder and a decoder that share a mistake. Input
 * that cannot be read or written has to end in a PngError.
 */
#include "platform/image/PngImage.h"

#include "support/SixelDecoding.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <libdeflate.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace molveran {
namespace {

// Uses each of its three palette entries, so encoding drops none and the indices come back
// unchanged. The odd width leaves the 2-bit rows ending inside a byte: 5 pixels take 10 bits.
IndexedImage sample() {
    IndexedImage image;
    image.width = 5;
    image.height = 3;
    image.palette = {{0, 0, 0}, {0, 0, 170}, {255, 255, 85}};
    image.pixels = {0, 1, 2, 1, 0, 2, 2, 2, 2, 2, 1, 0, 0, 0, 1};
    return image;
}

TEST(PngImage, RoundTripKeepsSizePaletteAndEveryPixel) {
    IndexedImage image = sample();
    std::vector<std::uint8_t> png = encodePng(image);
    IndexedImage back = decodePng(png);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);
    EXPECT_EQ(back.palette, image.palette);
    EXPECT_EQ(back.pixels, image.pixels);
}

// The palette written holds only the colours in use, in the palette's order; the pixels keep
// their colours.
TEST(PngImage, UnusedColoursAreLeftOutOfThePalette) {
    IndexedImage image = sample();
    // The sample's three colours now sit at 1, 3 and 5 between unused ones. Encoding has to
    // renumber the pixels along with the palette, 1 to 0, 3 to 1 and 5 to 2, which gives the plain
    // sample again.
    image.palette = {{9, 9, 9}, {0, 0, 0}, {1, 1, 1}, {0, 0, 170}, {2, 2, 2}, {255, 255, 85}};
    image.pixels = {1, 3, 5, 3, 1, 5, 5, 5, 5, 5, 3, 1, 1, 1, 3};
    IndexedImage back = decodePng(encodePng(image));
    EXPECT_EQ(back.palette, sample().palette);
    EXPECT_EQ(back.pixels, sample().pixels);
}

TEST(PngImage, TrueColoursRoundTripAndThePaletteFormReadsAsColours) {
    RgbImage image{4,
                   2,
                   {{1, 2, 3},
                    {250, 0, 7},
                    {9, 9, 9},
                    {0, 0, 0},
                    {255, 255, 255},
                    {17, 34, 51},
                    {128, 64, 32},
                    {3, 2, 1}}};
    std::vector<std::uint8_t> png = encodePng(image);
    // The signature takes 8 bytes, the header chunk's length and type 8, width and height 8. Byte
    // 24 is therefore the bit depth and byte 25 the colour type.
    EXPECT_EQ(png[25], 2) << "colour type RGB";
    RgbImage back = decodePngColours(png);
    EXPECT_EQ(back.width, 4);
    EXPECT_EQ(back.height, 2);
    EXPECT_EQ(back.pixels, image.pixels);
    EXPECT_THROW(decodePng(png), PngError) << "no palette to give";

    IndexedImage indexed = sample();
    RgbImage colours = decodePngColours(encodePng(indexed));
    ASSERT_EQ(colours.pixels.size(), indexed.pixels.size());
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(colours.pixels[i], indexed.palette[indexed.pixels[i]]);
    }
}

// An image of `colours` colours (the 16 of the display, or more), filled by `fill`.
IndexedImage imageOf(int width, int height, int colours,
                     const std::function<std::uint8_t(int, int)>& fill) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    // The red level i * 15 differs for each entry and stays within a byte up to i = 17, enough for
    // the 17 colours used below. Distinct colours matter because the pixels are compared by
    // colour.
    for (int i = 0; i < colours; ++i) {
        image.palette.push_back({static_cast<std::uint8_t>(i * 15),
                                 static_cast<std::uint8_t>(i * 7),
                                 static_cast<std::uint8_t>(255 - i * 11)});
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels.push_back(fill(x, y));
        }
    }
    return image;
}

// Two colours go out at 1 bit a pixel, four at 2, up to 16 at 4 (an odd width padded), more at
// 8; the decoded image is the image, by this codec and by another (ImageMagick, where it is
// installed).
TEST(PngImage, TheFewestBitsAPixelDecodeToTheImage) {
    // The fixed seed makes the random image the same in each run.
    std::mt19937 rng(7);
    struct Case {
        const char* what;
        IndexedImage image;
        int bits;
    };
    // The depth follows from the colours in use, not from the palette's 16 entries: the fill uses
    // one and takes 1 bit. Indices 12 to 15 fit into 2 bits only once renumbered to 0 to 3. Five
    // colours would need 3 bits, a depth PNG does not have, so they take 4.
    const Case cases[] = {
        {"a full-screen fill", imageOf(640, 480, 16, [](int, int) { return 9; }), 1},
        {"random, 16 colours",
         imageOf(640, 480, 16, [&](int, int) { return static_cast<std::uint8_t>(rng() % 16); }), 4},
        {"odd width",
         imageOf(7, 3, 16,
                 [](int x, int y) { return static_cast<std::uint8_t>((x + 5 * y) % 16); }),
         4},
        {"one pixel wide, two colours", imageOf(1, 4, 2, [](int, int y) { return y % 2; }), 1},
        {"one colour", imageOf(9, 2, 16, [](int, int) { return 15; }), 1},
        {"two colours, a width of 13",
         imageOf(13, 3, 16,
                 [](int x, int y) { return static_cast<std::uint8_t>((x + y) % 2 * 7); }),
         1},
        {"four colours, a width of 7",
         imageOf(7, 5, 16,
                 [](int x, int y) { return static_cast<std::uint8_t>((x * 3 + y) % 4 + 12); }),
         2},
        {"five colours",
         imageOf(11, 3, 16, [](int x, int y) { return static_cast<std::uint8_t>((x + y) % 5); }),
         4},
        {"17 colours",
         imageOf(33, 5, 17, [](int x, int y) { return static_cast<std::uint8_t>((x + y) % 17); }),
         8},
    };
    const bool magick = test::haveImageMagick();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> png = encodePng(c.image);
        EXPECT_EQ(png[24], c.bits);
        IndexedImage back = decodePng(png);
        EXPECT_EQ(back.width, c.image.width);
        EXPECT_EQ(back.height, c.image.height);
        ASSERT_EQ(back.pixels.size(), c.image.pixels.size());
        // Indices may have been renumbered, so the comparison goes through each image's own
        // palette.
        for (std::size_t i = 0; i < c.image.pixels.size(); ++i) {
            ASSERT_EQ(
                back.colour(static_cast<int>(i) % back.width, static_cast<int>(i) / back.width),
                c.image.palette[c.image.pixels[i]])
                << i;
        }
        if (!magick) {
            continue;
        }
        test::RgbPicture other =
            test::decodeByImageMagick(std::string(png.begin(), png.end()), "png");
        ASSERT_EQ(other.width, c.image.width);
        ASSERT_EQ(other.height, c.image.height);
        // Counting first gives one failure for a wrong picture instead of up to 307200.
        int wrong = 0;
        for (std::size_t i = 0; i < c.image.pixels.size(); ++i) {
            wrong += other.pixels[i] == c.image.palette[c.image.pixels[i]] ? 0 : 1;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(PngImage, WritesAStandardPaletteFile) {
    std::vector<std::uint8_t> png = encodePng(sample());
    // Signature, then a header chunk of 13 bytes: width 5, height 3, bit depth 2 for three
    // colours, colour type 3 for a palette, and zeros for compression, filter and interlacing.
    const std::uint8_t start[] = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 13, 'I', 'H', 'D',
                                  'R',  0,   0,   0,   5,  0,  0,  0,  3, 2, 3, 0,  0,   0};
    ASSERT_GT(png.size(), sizeof start);
    EXPECT_TRUE(std::equal(std::begin(start), std::end(start), png.begin()));
    // The palette follows the header with exactly the image's three colours.
    const std::uint8_t plte[] = {0, 0, 0, 9, 'P', 'L', 'T', 'E', 0, 0, 0, 0, 0, 170, 255, 255, 85};
    // Offset 33 is the 8 bytes of the signature plus the header chunk's 4 for length, 4 for type,
    // 13 of data and 4 of checksum. The length 9 is three colours of 3 bytes.
    EXPECT_TRUE(std::equal(std::begin(plte), std::end(plte), png.begin() + 33));
    // The closing chunk has no data, so its checksum covers just the type and is the same in any
    // PNG file.
    const std::uint8_t end[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_TRUE(std::equal(std::begin(end), std::end(end), png.end() - 12));
}

TEST(PngImage, RefusesDamagedOrForeignFiles) {
    std::vector<std::uint8_t> good = encodePng(sample());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    auto changed = [&](std::size_t at, std::uint8_t value) {
        auto b = good;
        b[at] = value;
        return b;
    };
    auto truncated = good;
    // The closing chunk is 12 bytes long, so this also cuts 8 bytes off what stands before it.
    truncated.resize(good.size() - 20);
    // The header rewritten as 8-bit RGB, with its checksum made right again.
    auto rgb = good;
    rgb[25] = 2;
    // A chunk's checksum covers its type and data but not its length: 4 + 13 = 17 bytes from
    // offset 12. It is stored at offset 29, high byte first. Without the new value the file would
    // already be refused for its checksum, and the colour type would go untested.
    const std::uint32_t crc = libdeflate_crc32(0, &rgb[12], 17);
    for (int i = 0; i < 4; ++i) {
        rgb[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    // Byte 40 is the last letter of the palette chunk's type, which that chunk's checksum covers.
    const Case cases[] = {
        {"no signature", changed(1, 'X')},
        {"checksum", changed(40, 99)},
        {"truncated", truncated},
        {"colour type", rgb},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(decodePng(c.bytes), PngError) << c.name;
    }
}

TEST(PngImage, RefusesImagesItCannotWrite) {
    IndexedImage outside = sample();
    outside.pixels[4] = 3; // the palette has three colours
    EXPECT_THROW(encodePng(outside), PngError);
    IndexedImage wrongSize = sample();
    // Leaves 14 pixels for a size of 5 x 3.
    wrongSize.pixels.pop_back();
    EXPECT_THROW(encodePng(wrongSize), PngError);
}

TEST(PngImage, FilesRoundTrip) {
    test::TempDirectory directory("molveran-png");
    auto path = directory.path() / "image.png";
    writePngFile(path, sample());
    EXPECT_EQ(readPngFile(path).pixels, sample().pixels);
    std::filesystem::remove(path);
    // A file that is not there is reported as a PngError too, so a caller has one exception type
    // to catch.
    EXPECT_THROW(readPngFile(path), PngError);
}

} // namespace
} // namespace molveran
