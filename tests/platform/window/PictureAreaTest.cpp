#include "platform/window/PictureArea.h"

#include <gtest/gtest.h>

#include <numeric>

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

TEST(PictureArea, TextRowsAreDrawnTallerToFill4By3) {
    // 400 rows shown in the height of 960: every row 2 or 3 lines, evenly spread, none lost.
    IndexedImage text = numbered(640, 400);
    IndexedImage scaled = scaleNearest(text, 1280, 960);
    ASSERT_EQ(scaled.height, 960);
    for (int y = 0; y < 960; ++y) {
        int source = (2 * y + 1) * 400 / 1920;
        ASSERT_EQ(scaled.index(0, y), text.index(0, source)) << "line " << y;
        ASSERT_EQ(scaled.index(1279, y), text.index(639, source)) << "line " << y;
    }
    std::vector<int> heights(400, 0);
    for (int y = 0; y < 960; ++y) {
        ++heights[(2 * y + 1) * 400 / 1920];
    }
    EXPECT_EQ(std::accumulate(heights.begin(), heights.end(), 0), 960);
    for (int r = 0; r < 400; r += 5) {
        // The same pattern for every group of five rows: 2, 3, 2, 3, 2 lines.
        std::vector<int> group(heights.begin() + r, heights.begin() + r + 5);
        EXPECT_EQ(group, (std::vector<int>{2, 3, 2, 3, 2})) << "rows from " << r;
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

TEST(PictureArea, ThePictureShrinksByAreaAverageAndOtherwiseByNearestNeighbour) {
    IndexedImage canvas = numbered(640, 480);
    canvas.palette.clear();
    for (int i = 0; i < 16; ++i) {
        canvas.palette.push_back(Rgb{static_cast<std::uint8_t>(16 * i), 0, 0});
    }
    struct Case {
        int width, height;
        bool shrinks;
    };
    for (Case c : {Case{640, 480, false}, Case{1280, 960, false}, Case{500, 375, true},
                   Case{639, 480, true}}) {
        RgbImage shown = scalePicture(canvas, c.width, c.height);
        RgbImage expected = c.shrinks ? scaleAreaAverage(canvas, c.width, c.height) : RgbImage{};
        if (!c.shrinks) {
            IndexedImage nearest = scaleNearest(canvas, c.width, c.height);
            expected.width = c.width;
            expected.height = c.height;
            for (std::uint8_t i : nearest.pixels) {
                expected.pixels.push_back(nearest.palette[i]);
            }
        }
        EXPECT_EQ(shown.pixels, expected.pixels) << c.width << " x " << c.height;
    }
}

TEST(PictureArea, ScaledRectCoversEveryTargetPixelThatTheSourceRectReaches) {
    struct Case {
        PixelRect source;
        int sourceWidth, sourceHeight, targetWidth, targetHeight;
        PixelRect target;
    };
    const Case cases[] = {
        {{8, 16, 8, 16}, 640, 400, 640, 480, {8, 19, 8, 20}},       // rows 16-31 -> 19.2-38.4
        {{8, 16, 8, 16}, 640, 400, 1280, 960, {16, 38, 16, 39}},    // 38.4-76.8
        {{0, 0, 8, 16}, 640, 480, 640, 480, {0, 0, 8, 16}},         // 1:1, exact
        {{632, 464, 8, 16}, 640, 480, 500, 375, {493, 362, 7, 13}}, // 493.75-500, 362.5-375
        {{0, 0, 0, 16}, 640, 480, 640, 480, {}},                    // nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            scaledRect(c.source, c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight),
            c.target)
            << c.source.x << ", " << c.source.y << " to " << c.targetWidth << " x "
            << c.targetHeight;
    }
}

} // namespace
} // namespace molveran
