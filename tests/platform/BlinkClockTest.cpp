/*
 * Checks when the cursor and blinking characters change between lit and dark, when the next change
 * is due, and what a frame looks like in the dark phase. The clock is handed its start and the
 * current time as arguments, so the tests run on made-up moments and never sleep. The phase
 * computed by BlinkClock is the kind of value litFrame then applies to a frame.
 */
#include "platform/BlinkClock.h"

#include <gtest/gtest.h>

namespace molveran {
namespace {

using Clock = BlinkClock::Clock;

const Clock::time_point start{};

Clock::time_point atFrame(long long frame) {
    return start + frame * BlinkClock::displayFrame;
}

TEST(BlinkClock, CursorChangesEvery8DisplayFramesAndCharactersEvery16) {
    struct Case {
        long long frame;
        bool cursorOn, charactersOn;
    };
    // The cursor flips at 8, 16, 24 and 32, the characters at 16 and 32, so the whole pattern
    // starts again after 32 frames. The rows sit on both sides of these boundaries.
    const Case cases[] = {
        {0, true, true},   {7, true, true},    {8, false, true},   {15, false, true},
        {16, true, false}, {24, false, false}, {31, false, false}, {32, true, true},
    };
    BlinkClock clock(start);
    for (const Case& c : cases) {
        EXPECT_EQ(clock.phase(atFrame(c.frame)), (BlinkPhase{c.cursorOn, c.charactersOn}))
            << "frame " << c.frame;
    }
    // Just before a change the phase is still the old one.
    EXPECT_EQ(clock.phase(atFrame(8) - std::chrono::nanoseconds(1)), (BlinkPhase{true, true}));
}

TEST(BlinkClock, NextChangeIsTheNextBoundaryOfWhatBlinks) {
    struct Case {
        const char* name;
        Clock::time_point now;
        bool cursor, characters;
        std::optional<Clock::time_point> next;
    };
    // A time that lies exactly on a boundary gives the following one, 8 to 16, so a caller waiting
    // for the change does not wake at once again. With both blinking the cursor alone decides,
    // since each multiple of 16 is also one of 8.
    const Case cases[] = {
        {"nothing blinks", atFrame(3), false, false, std::nullopt},
        {"the cursor", atFrame(3), true, false, atFrame(8)},
        {"the cursor, at a change", atFrame(8), true, false, atFrame(16)},
        {"characters only", atFrame(3), false, true, atFrame(16)},
        {"characters only, past the first", atFrame(17), false, true, atFrame(32)},
        {"both: the cursor's boundaries", atFrame(9), true, true, atFrame(16)},
    };
    BlinkClock clock(start);
    for (const Case& c : cases) {
        EXPECT_EQ(clock.nextChange(c.now, c.cursor, c.characters), c.next) << c.name;
    }
}

TEST(BlinkClock, LitFrameHidesTheDarkPartsOnlyOnTheTextScreen) {
    Frame text;
    text.cell(3, 4) = TextCell{'B', 14, 1, true};
    text.cell(3, 5) = TextCell{'C', 14, 1, false};
    text.cursor = Cursor{5, 6, true, CursorShape::Underline};

    Frame allLit = litFrame(text, {true, true});
    EXPECT_TRUE(allLit.cursor.visible);
    EXPECT_EQ(allLit.cell(3, 4).ch, 'B');

    // Only the cell whose last member is true loses its character; its neighbour keeps the 'C'.
    Frame dark = litFrame(text, {false, false});
    EXPECT_FALSE(dark.cursor.visible);
    EXPECT_EQ(dark.cell(3, 4), (TextCell{' ', 14, 1, true})); // its background stays
    EXPECT_EQ(dark.cell(3, 5).ch, 'C');

    Frame canvas;
    canvas.mode = DisplayMode::Graphics;
    canvas.cursor = text.cursor;
    EXPECT_TRUE(litFrame(canvas, {false, false}).cursor.visible); // the canvas shows none anyway
}

} // namespace
} // namespace molveran
