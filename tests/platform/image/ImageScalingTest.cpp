// The one fitter of the canvas's 4:3 picture and the scalers: nearest neighbour for whole
// multiples, the area average below, and the sharp scaling of a picture at any size.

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

TEST(SharpScaling, WholeMultiplesAcrossAndDownRepeatEveryPixelEvenWithTwoFactors) {
    // The text screen's 640 x 400 at 3200 x 2400 (4:3): five times across, six times down.
    IndexedImage image = randomImage(64, 40, 5);
    for (PixelSize size : {PixelSize{64, 40}, PixelSize{320, 240}, PixelSize{128, 120}}) {
        RgbImage scaled = scaleSharp(image, size.width, size.height);
        ASSERT_EQ(scaled.width, size.width);
        ASSERT_EQ(scaled.height, size.height);
        const int across = size.width / 64;
        const int down = size.height / 40;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                ASSERT_EQ(scaled.at(x, y), image.colour(x / across, y / down))
                    << x << ", " << y << " at " << size.width << " x " << size.height;
            }
        }
    }
}

TEST(SharpScaling, BetweenMultiplesEveryRowAndColumnHasTheSameShare) {
    // A positional pattern: one white line at a time, across and down, scaled by 1.25, 1.5,
    // 2.25 and by 1.2 down only (the text screen's 400 rows in 480). Every line brings the same
    // light, so none is dropped or doubled, as nearest neighbour drops or doubles them.
    struct Case {
        int width, height;
    };
    for (Case c : {Case{80, 60}, Case{96, 72}, Case{144, 108}, Case{64, 48}}) {
        const int sourceHeight = c.height == 48 ? 40 : 48;
        for (bool vertical : {true, false}) {
            const int lines = vertical ? 64 : sourceHeight;
            const double share = vertical ? c.width / 64.0 : double(c.height) / sourceHeight;
            for (int at = 0; at < lines; ++at) {
                IndexedImage image;
                image.width = 64;
                image.height = sourceHeight;
                image.palette = {Rgb{0, 0, 0}, Rgb{255, 255, 255}};
                image.pixels.assign(static_cast<std::size_t>(64 * sourceHeight), 0);
                for (int i = 0; i < (vertical ? sourceHeight : 64); ++i) {
                    image.pixels[vertical ? i * 64 + at : at * 64 + i] = 1;
                }
                RgbImage scaled = scaleSharp(image, c.width, c.height);
                int light = 0;
                for (int i = 0; i < (vertical ? c.width : c.height); ++i) {
                    light += vertical ? scaled.at(i, c.height / 2).r : scaled.at(c.width / 2, i).r;
                }
                EXPECT_NEAR(light, 255 * share, 2) << (vertical ? "column " : "row ") << at
                                                   << " at " << c.width << " x " << c.height;
            }
        }
    }
}

TEST(SharpScaling, APartIsExactlyThatPartOfTheWholePicture) {
    IndexedImage image = randomImage(64, 40, 11);
    struct Case {
        PixelSize size;
        PixelRect part;
        PixelRect clipped;
    };
    const Case cases[] = {
        {{80, 60}, {13, 7, 20, 30}, {13, 7, 20, 30}},
        {{128, 120}, {5, 6, 50, 40}, {5, 6, 50, 40}},  // whole multiples
        {{48, 30}, {40, 20, 20, 20}, {40, 20, 8, 10}}, // shrunk, and clipped at the edge
        {{80, 60}, {-5, -5, 10, 10}, {0, 0, 5, 5}},
        {{80, 60}, {90, 0, 10, 10}, {80, 0, 0, 10}},
    };
    for (const Case& c : cases) {
        RgbImage whole = scaleSharp(image, c.size.width, c.size.height);
        RgbImage part = scaleSharp(image, c.size.width, c.size.height, c.part);
        ASSERT_EQ(part.width, c.clipped.width);
        ASSERT_EQ(part.height, c.clipped.height);
        for (int y = 0; y < part.height; ++y) {
            for (int x = 0; x < part.width; ++x) {
                ASSERT_EQ(part.at(x, y), whole.at(c.clipped.x + x, c.clipped.y + y))
                    << x << ", " << y << " of the part at " << c.part.x << ", " << c.part.y;
            }
        }
    }
}

TEST(ScaledRect, CoversEveryTargetPixelThatTheSourceRectReaches) {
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
