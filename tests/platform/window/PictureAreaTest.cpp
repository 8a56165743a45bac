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
        {639, 480, {0, 0, 639, 479}},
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

} // namespace
} // namespace molveran
