#include "platform/window/PictureArea.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace molveran {
namespace {

TEST(PictureArea, LargestWholeMultipleOf640By480Centred) {
    struct Case {
        int width, height;
        PictureArea area;
    };
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1300, 1000, {10, 20, 1280, 960}},  // a little room to spare: centred
        {1920, 1080, {320, 60, 1280, 960}}, // wide screen: bars left and right
        {1279, 2000, {319, 760, 640, 480}}, // one pixel short of twice as wide
        {2560, 1920, {0, 0, 2560, 1920}},
        {3840, 2160, {640, 120, 2560, 1920}},
        // Smaller than the display: the largest 4:3 area that fits.
        {400, 300, {0, 0, 400, 300}},
        {800, 300, {200, 0, 400, 300}},
        {639, 480, {1, 1, 636, 477}}, // exactly 4:3, as the terminal's pictures
        {500, 380, {0, 2, 500, 375}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureArea(c.width, c.height), c.area) << c.width << " x " << c.height;
    }
}

IndexedImage numbered(int width, int height) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.pixels[y * width + x] = static_cast<std::uint8_t>((x + 3 * y) % 16);
        }
    }
    image.palette = {Rgb{1, 2, 3}};
    return image;
}

TEST(PictureArea, WholeFactorsRepeatEveryPixelExactly) {
    IndexedImage canvas = numbered(640, 480);
    for (int factor : {1, 2, 3}) {
        IndexedImage scaled = scaleNearest(canvas, 640 * factor, 480 * factor);
        ASSERT_EQ(scaled.width, 640 * factor);
        ASSERT_EQ(scaled.height, 480 * factor);
        EXPECT_EQ(scaled.palette, canvas.palette);
        bool same = true;
        for (int y = 0; y < scaled.height && same; ++y) {
            for (int x = 0; x < scaled.width && same; ++x) {
                same = scaled.index(x, y) == canvas.index(x / factor, y / factor);
            }
        }
        EXPECT_TRUE(same) << "factor " << factor;
    }
}

TEST(PictureArea, TextRowsReach4By3EvenlyWithNoRowRepeatedMoreThanAnother) {
    // One white scan line at a time on the 640 x 400 text screen, in a window of 1280 x 960:
    // every line comes out with the same light (2.4 lines' worth, spread over the three target
    // lines it touches), where repeating rows gave some lines two target lines and others three.
    IndexedImage text;
    text.width = 640;
    text.height = 400;
    text.palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    for (int line = 0; line < 400; line += 7) {
        text.pixels.assign(640 * 400, 0);
        std::fill_n(text.pixels.begin() + line * 640, 640, std::uint8_t{1});
        RgbImage shown = windowPicture(text, 1280, 960);
        ASSERT_EQ(shown.height, 960);
        int light = 0;
        for (int y = 0; y < 960; ++y) {
            light += shown.at(700, y).r;
        }
        // 2.4 * 255 = 612, each touched line rounded by at most a half.
        EXPECT_NEAR(light, 612, 2) << "line " << line;
    }
}

TEST(PictureArea, ShrinkingTakesThePixelUnderEachCentre) {
    IndexedImage canvas = numbered(640, 480);
    IndexedImage half = scaleNearest(canvas, 320, 240);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            ASSERT_EQ(half.index(x, y), canvas.index(2 * x + 1, 2 * y + 1)) << x << ", " << y;
        }
    }
}

TEST(PictureArea, WindowShowsThePictureInItsAreaAndBlackAround) {
    IndexedImage image;
    image.width = 640;
    image.height = 480;
    image.pixels.assign(640 * 480, 1);
    image.pixels[0] = 2;             // top left
    image.pixels[640 * 480 - 1] = 3; // bottom right
    image.palette = {Rgb{0, 0, 0}, Rgb{0, 0, 170}, Rgb{255, 255, 85}, Rgb{255, 85, 85}};

    RgbImage window = windowPicture(image, 1300, 1000); // area (10, 20) 1280 x 960
    ASSERT_EQ(window.width, 1300);
    ASSERT_EQ(window.height, 1000);
    EXPECT_EQ(window.at(9, 500), (Rgb{0, 0, 0}));
    EXPECT_EQ(window.at(650, 19), (Rgb{0, 0, 0}));
    EXPECT_EQ(window.at(10, 20), (Rgb{255, 255, 85}));
    EXPECT_EQ(window.at(11, 21), (Rgb{255, 255, 85}));
    EXPECT_EQ(window.at(12, 20), (Rgb{0, 0, 170}));
    EXPECT_EQ(window.at(1289, 979), (Rgb{255, 85, 85}));
    EXPECT_EQ(window.at(1290, 979), (Rgb{0, 0, 0}));
    EXPECT_EQ(window.at(1289, 980), (Rgb{0, 0, 0}));
}

IndexedImage blackWithWhite(int width, int height) {
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<std::size_t>(width) * height, 0);
    image.palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{0, 0, 170}};
    return image;
}

TEST(PictureArea, AreaAverageKeepsEveryOnePixelLineWhenShrinking) {
    // A line one pixel wide at any place still shows after shrinking by 500 / 640 (as the canvas
    // does in a 500 x 380 window; here on a 128 x 96 picture): it covers one target pixel by half
    // a source pixel's share or more, so that pixel is at least about 0.39 white. Nearest
    // neighbour would drop 28 of the 128 columns.
    for (bool vertical : {true, false}) {
        const int lines = vertical ? 128 : 96;
        const int length = vertical ? 96 : 128;
        for (int at = 0; at < lines; ++at) {
            IndexedImage image = blackWithWhite(128, 96);
            for (int i = 0; i < length; ++i) {
                image.pixels[vertical ? i * 128 + at : at * 128 + i] = 1;
            }
            RgbImage scaled = scaleAreaAverage(image, 100, 75);
            int brightest = 0;
            long long total = 0;
            for (const Rgb& c : scaled.pixels) {
                brightest = std::max<int>(brightest, c.r);
                total += c.r;
            }
            ASSERT_GE(brightest, 99) << (vertical ? "column " : "row ") << at;
            // And all of the line's light is there, spread over its neighbours (each of the
            // pixels it reaches rounded by at most a half).
            const double light = 255.0 * length * (100.0 * 75) / (128 * 96);
            EXPECT_NEAR(static_cast<double>(total), light, vertical ? 75 : 100)
                << (vertical ? "column " : "row ") << at;
        }
    }
}

TEST(PictureArea, AreaAverageIsTheWeightedMeanOfTheCoveredPixels) {
    // 4 x 1 pixels (black, white, white, blue) shrunk to 3 x 1: each target pixel covers 4/3.
    IndexedImage image = blackWithWhite(4, 1);
    image.pixels = {0, 1, 1, 2};
    RgbImage scaled = scaleAreaAverage(image, 3, 1);
    ASSERT_EQ(scaled.pixels.size(), 3u);
    // [0, 4/3): 1 black + 1/3 white; [4/3, 8/3): 2/3 + 2/3 white; [8/3, 4): 1/3 white + 1 blue.
    EXPECT_EQ(scaled.at(0, 0), (Rgb{64, 64, 64}));
    EXPECT_EQ(scaled.at(1, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(scaled.at(2, 0), (Rgb{64, 64, 191}));
    // A plain colour stays that colour.
    IndexedImage plain = blackWithWhite(640, 480);
    plain.pixels.assign(plain.pixels.size(), 2);
    for (const Rgb& c : scaleAreaAverage(plain, 333, 250).pixels) {
        ASSERT_EQ(c, (Rgb{0, 0, 170}));
    }
}

} // namespace
} // namespace molveran
