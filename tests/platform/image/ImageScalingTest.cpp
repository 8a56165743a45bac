// The one fitter of the canvas's 4:3 picture and the two scalers: nearest neighbour for whole
// multiples, the area average below.

#include "platform/image/ImageScaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace molveran {
namespace {

TEST(FitCanvas, WholeMultiplesWhereThereIsRoomAndUnitsOf4By3Below) {
    struct Case {
        PixelSize room;
        int unit;
        PixelSize fit;
    };
    const Case cases[] = {
        {{640, 480}, 1, {640, 480}},
        {{1300, 1000}, 1, {1280, 960}},
        {{1279, 2000}, 1, {640, 480}}, // one pixel short of twice as wide
        {{3840, 2160}, 2, {2560, 1920}},
        // Below the canvas: exactly 4:3, in whole units.
        {{500, 380}, 1, {500, 375}},
        {{639, 480}, 1, {636, 477}},
        {{640, 464}, 2, {616, 462}}, // 80 x 29 cells of 8 x 16
        {{640, 448}, 2, {592, 444}}, // the same with the last row kept free
        {{630, 406}, 2, {536, 402}}, // 90 x 29 cells of 7 x 14
        {{640, 384}, 2, {512, 384}}, // 80 x 24 cells of 8 x 16
        {{7, 100}, 2, {0, 0}},       // not one unit
        {{0, 0}, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.room.width) + " x " + std::to_string(c.room.height));
        PixelSize got = fitCanvas(c.room, c.unit);
        EXPECT_EQ(got, c.fit);
        EXPECT_EQ(got.width * 3, got.height * 4);
        EXPECT_LE(got.width, c.room.width);
        EXPECT_LE(got.height, c.room.height);
    }
}

TEST(FitCanvas, WholeMultiples) {
    EXPECT_TRUE(isWholeMultiple({640, 480}, {640, 480}));
    EXPECT_TRUE(isWholeMultiple({1920, 1440}, {640, 480}));
    EXPECT_FALSE(isWholeMultiple({1280, 1440}, {640, 480}));
    EXPECT_FALSE(isWholeMultiple({616, 462}, {640, 480}));
    EXPECT_FALSE(isWholeMultiple({960, 720}, {640, 480}));
    EXPECT_FALSE(isWholeMultiple({0, 0}, {640, 480}));
}

// An image of random colour indices into a palette of random colours.
IndexedImage randomImage(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    IndexedImage image;
    image.width = width;
    image.height = height;
    for (int i = 0; i < 16; ++i) {
        image.palette.push_back({static_cast<std::uint8_t>(random() % 256),
                                 static_cast<std::uint8_t>(random() % 256),
                                 static_cast<std::uint8_t>(random() % 256)});
    }
    for (int i = 0; i < width * height; ++i) {
        image.pixels.push_back(static_cast<std::uint8_t>(random() % 16));
    }
    return image;
}

// The area average by its definition, in floating point, for one target pixel.
Rgb averageOf(const IndexedImage& image, int width, int height, int x, int y) {
    const double sx = double(image.width) / width;
    const double sy = double(image.height) / height;
    double sum[3] = {0, 0, 0};
    for (int j = 0; j < image.height; ++j) {
        const double wy = std::min((y + 1) * sy, j + 1.0) - std::max(y * sy, double(j));
        for (int i = 0; i < image.width; ++i) {
            const double wx = std::min((x + 1) * sx, i + 1.0) - std::max(x * sx, double(i));
            if (wx <= 0 || wy <= 0) {
                continue;
            }
            const Rgb c = image.colour(i, j);
            sum[0] += wx * wy * c.r;
            sum[1] += wx * wy * c.g;
            sum[2] += wx * wy * c.b;
        }
    }
    auto level = [&](double s) { return static_cast<std::uint8_t>(std::lround(s / (sx * sy))); };
    return {level(sum[0]), level(sum[1]), level(sum[2])};
}

TEST(AreaAverage, EveryPixelIsTheWeightedMeanOfWhatItCovers) {
    struct Case {
        int sourceWidth, sourceHeight, width, height;
    };
    const Case cases[] = {
        {64, 48, 61, 46}, {64, 48, 32, 24}, {64, 48, 20, 15}, {37, 23, 11, 7},
        {10, 10, 10, 10}, {5, 4, 8, 7}, // larger: still the mean of what each pixel covers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + " x " + std::to_string(c.sourceHeight) +
                     " to " + std::to_string(c.width) + " x " + std::to_string(c.height));
        IndexedImage image = randomImage(c.sourceWidth, c.sourceHeight, 7);
        RgbImage scaled = scaleAreaAverage(image, c.width, c.height);
        ASSERT_EQ(scaled.width, c.width);
        ASSERT_EQ(scaled.height, c.height);
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                Rgb want = averageOf(image, c.width, c.height, x, y);
                Rgb got = scaled.at(x, y);
                // The same mean; rounding of an exact half may differ by one level.
                ASSERT_LE(std::abs(got.r - want.r), 1) << x << "," << y;
                ASSERT_LE(std::abs(got.g - want.g), 1) << x << "," << y;
                ASSERT_LE(std::abs(got.b - want.b), 1) << x << "," << y;
            }
        }
    }
}

TEST(AreaAverage, AOnePixelLineStaysVisibleWhereNearestNeighbourDropsIt) {
    // White lines one pixel wide on black, every seventh column and row.
    IndexedImage image;
    image.width = 640;
    image.height = 480;
    image.palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
    image.pixels.assign(640 * 480, 0);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            image.pixels[y * 640 + x] = (x % 7 == 3 || y % 7 == 3) ? 1 : 0;
        }
    }
    RgbImage averaged = scaleAreaAverage(image, 616, 462);
    IndexedImage nearest = scaleNearest(image, 616, 462);
    int lostByNearest = 0;
    for (int line = 3; line < 640; line += 7) {
        // The target columns the line falls into, on a row between the horizontal lines:
        // one of them shows it at least half as bright.
        int first = line * 616 / 640;
        int last = (line * 616 + 615) / 640;
        int brightest = 0;
        bool shownByNearest = false;
        for (int x = first; x <= last; ++x) {
            brightest = std::max(brightest, int(averaged.at(x, 96).r));
            shownByNearest = shownByNearest || nearest.index(x, 96) == 1;
        }
        EXPECT_GE(brightest, 120) << "column " << line;
        lostByNearest += shownByNearest ? 0 : 1;
    }
    EXPECT_GT(lostByNearest, 0) << "the case nearest neighbour gets wrong";
}

TEST(NearestNeighbour, WholeFactorsRepeatEveryPixelExactly) {
    IndexedImage image = randomImage(64, 48, 3);
    for (int factor : {1, 2, 3}) {
        IndexedImage scaled = scaleNearest(image, 64 * factor, 48 * factor);
        ASSERT_EQ(scaled.width, 64 * factor);
        EXPECT_EQ(scaled.palette, image.palette);
        for (int y = 0; y < scaled.height; ++y) {
            for (int x = 0; x < scaled.width; ++x) {
                ASSERT_EQ(scaled.index(x, y), image.index(x / factor, y / factor))
                    << "factor " << factor;
            }
        }
    }
    RgbImage colours = toRgb(image);
    EXPECT_EQ(colours.at(5, 7), image.colour(5, 7));
}

} // namespace
} // namespace molveran
