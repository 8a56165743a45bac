/*
 * Checks that a cursor blink repaints one small rectangle of the window picture, and that a scene
 * reports a change just when its shown content or drawable size differs. A scene gets a frame from
 * setFrame and a size from setDrawable, and is then asked for whole pictures or for blink patches
 * in a given phase. The first test compares a patch with the region found by differencing two
 * whole pictures, so the two ways of drawing check each other.
 */
#include "platform/window/WindowScene.h"

#include "PictureDifference.h"

#include <gtest/gtest.h>

#include <string>

namespace molveran {
namespace {

using test::differingRect;

// The 21 characters fill columns 1 to 21 of row 7, which leaves the cursor on the blank cell at
// column 22.
Frame formWithCursor(CursorShape shape) {
    Frame f;
    const std::string line = "Enter supply voltage ";
    for (std::size_t i = 0; i < line.size(); ++i) {
        f.cell(7, 1 + static_cast<int>(i)) = TextCell{static_cast<std::uint8_t>(line[i]), 15, 1};
    }
    f.cursor = Cursor{7, 22, true, shape};
    return f;
}

TEST(WindowScene, ABlinkChangesOnlyTheCursorsCellAndItsPatchHoldsIt) {
    struct Case {
        int width, height;
    };
    // The first flag is the cursor's phase and the second that of blinking characters, so these
    // two phases differ in the cursor alone.
    const BlinkPhase on{true, true};
    const BlinkPhase off{false, true};
    for (CursorShape shape : {CursorShape::Underline, CursorShape::HalfBlock}) {
        // The first two sizes have the shape 4:3 and the last two do not, which is why the
        // expected cell is worked out from scene.area() and not from the drawable size.
        for (Case c : {Case{640, 480}, Case{1280, 960}, Case{1300, 1000}, Case{500, 380}}) {
            WindowScene scene;
            scene.setFrame(formWithCursor(shape));
            scene.setDrawable(c.width, c.height);
            const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height);

            RgbImage lit = scene.picture(on);
            RgbImage dark = scene.picture(off);
            const auto& patches = scene.blinkPatches(off);
            ASSERT_EQ(patches.size(), 1u) << name;
            const PicturePatch& patch = patches.front();

            // The cursor's cell, scaled as the picture is.
            const PixelRect cell = scaledRect({21 * 8, 6 * 16, 8, 16}, 640, 400, scene.area().width,
                                              scene.area().height);
            EXPECT_EQ(patch.rect, cell) << name;
            // Everything that changes lies in it, and the patch is the dark picture there.
            PixelRect changed = differingRect(lit, dark);
            // Without a visible difference the four bounds below would prove nothing about the
            // blink.
            ASSERT_GT(changed.width, 0) << name;
            EXPECT_GE(changed.x, cell.x) << name;
            EXPECT_GE(changed.y, cell.y) << name;
            EXPECT_LE(changed.x + changed.width, cell.x + cell.width) << name;
            EXPECT_LE(changed.y + changed.height, cell.y + cell.height) << name;
            for (int y = 0; y < cell.height; ++y) {
                for (int x = 0; x < cell.width; ++x) {
                    ASSERT_EQ(patch.pixels.at(x, y), dark.at(cell.x + x, cell.y + y))
                        << name << " at " << x << ", " << y;
                }
            }
        }
    }
}

TEST(WindowScene, OnlyAChangedFrameOrAreaCountsAsAChange) {
    WindowScene scene;
    EXPECT_TRUE(scene.setDrawable(1280, 960));
    EXPECT_FALSE(scene.setDrawable(1280, 960));
    Frame f = formWithCursor(CursorShape::Underline);
    EXPECT_TRUE(scene.setFrame(f));
    EXPECT_FALSE(scene.setFrame(f));
    // Moving the cursor by one column, with the cells untouched, is enough to count.
    f.cursor.column = 23;
    EXPECT_TRUE(scene.setFrame(f));
    // The canvas's pixels count there, and the text cells, which it does not show, do not.
    Frame canvas;
    canvas.mode = DisplayMode::Graphics;
    EXPECT_TRUE(scene.setFrame(canvas));
    canvas.cell(1, 1).ch = 'x';
    EXPECT_FALSE(scene.setFrame(canvas));
    canvas.pixel(5, 5) = 3;
    EXPECT_TRUE(scene.setFrame(canvas));
}

TEST(WindowScene, NothingBlinksOnTheCanvasOrWithoutACursor) {
    WindowScene scene;
    scene.setDrawable(1280, 960);
    Frame canvas;
    canvas.mode = DisplayMode::Graphics;
    canvas.cursor = Cursor{3, 3, true, CursorShape::HalfBlock};
    scene.setFrame(canvas);
    EXPECT_FALSE(scene.cursorBlinks());
    EXPECT_TRUE(scene.blinkPatches({false, false}).empty());
    // Asked for both phases off, the scene still answers with both on, as this frame has nothing
    // to hide.
    EXPECT_EQ(scene.shownPhase({false, false}), (BlinkPhase{true, true}));

    Frame text; // no cursor, one blinking character
    text.cell(2, 2) = TextCell{'*', 12, 0, true};
    scene.setFrame(text);
    EXPECT_FALSE(scene.cursorBlinks());
    EXPECT_TRUE(scene.charactersBlink());
    ASSERT_EQ(scene.blinkPatches({true, false}).size(), 1u);
    // Row 2, column 2 starts at pixel (8, 16) of the 640 by 400 picture; the area stretches it by
    // 2 across and by 2.4 down.
    EXPECT_EQ(scene.blinkPatches({true, false}).front().rect,
              scaledRect({8, 16, 8, 16}, 640, 400, 1280, 960));
}

} // namespace
} // namespace molveran
