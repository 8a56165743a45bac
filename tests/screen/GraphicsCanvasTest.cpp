/*
 * Checks the drawing rules of a 640 by 480, 16-colour canvas: which pixels each operation sets,
 * where it leaves the pen and the two colours, and which arguments it refuses. A canvas draws
 * through a text screen, which reports to an in-memory host, so the tests look at one shared frame
 * of pixels, character cells and a display list. Every test starts just after graphics mode was
 * entered, and cases in a loop enter it again to get back to that state. Fills are compared with a
 * plain search written here, and the display list is checked by replaying it and comparing pixels.
 */
#include "screen/GraphicsCanvas.h"
#include "platform/MemoryHost.h"
#include "platform/image/Font8x16.h"
#include "screen/ProgramEnd.h"
#include "support/DisplayReplay.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace molveran {
namespace {

// One expected pixel; colour 0 is the black that entering graphics mode leaves everywhere.
struct Pixel {
    int x;
    int y;
    int colour;
};

class GraphicsCanvasTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every body begins with a black canvas, the
    // pen at (320, 240) and both colours at 15.
    void SetUp() override { canvas.enterGraphicsMode(); }

    // Uses EXPECT, so one wrong pixel doesn't hide the others; the label tells apart several calls
    // made in the same test.
    void expectPixels(const std::vector<Pixel>& expected, const char* what) {
        for (const Pixel& p : expected) {
            EXPECT_EQ(canvas.pixel(p.x, p.y), p.colour)
                << what << ": pixel (" << p.x << ", " << p.y << ")";
        }
    }

    // The pixels of one colour, as (x, y) pairs.
    std::set<std::pair<int, int>> pixelsOf(int colour) const {
        // A set makes the comparison independent of drawing order and counts a pixel once even
        // when strokes cross on it. It scans the whole canvas, so stray pixels far from the shape
        // show up too.
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < CanvasHeight; ++y) {
            for (int x = 0; x < CanvasWidth; ++x) {
                if (canvas.pixel(x, y) == colour) {
                    s.insert({x, y});
                }
            }
        }
        return s;
    }

    // Runs the steps, which must end in the fatal error "Illegal function call" (the report
    // waits for a key, and the script has none).
    void expectIllegal(const std::function<void()>& steps, const std::string& what) {
        // Catches ScriptEnded alone, the exception thrown when the report asks for a key that the
        // script doesn't hold. Any other exception passes through and fails the test, so a key
        // queued on the host beforehand would change the outcome.
        try {
            steps();
            ADD_FAILURE() << what << ": accepted";
        } catch (const ScriptEnded&) {
            std::string shown;
            // Text rows count from 1. The rows are joined without a separator, and they come from
            // the last frame the host received, not from the screen's own working frame.
            for (int r = 1; r <= CanvasRows; ++r) {
                shown += test::glyphRowText(host.lastFrame(), r);
            }
            EXPECT_NE(shown.find("Illegal function call in module MOLVERAN"), std::string::npos)
                << what;
        }
    }

    // The order of these three members matters: members are constructed in order of declaration,
    // and each of the last two is given the one before it.
    MemoryHost host;
    TextScreen screen{host};
    GraphicsCanvas canvas{screen};
};

// ---- State ---------------------------------------------------------------------------------

TEST_F(GraphicsCanvasTest, EnteringSetsEveryFieldToItsStartValue) {
    // Each of these calls spoils some state first: foreground, pixels, drawing colour, pen, cursor
    // and one palette entry. Without them the checks below would also pass if entering the mode a
    // second time reset nothing.
    canvas.setForegroundColor(4);
    canvas.drawBox({0, 0}, {639, 479}, 9);
    screen.moveCursor(10, 10);
    screen.frame().palette[3] = Rgb{1, 2, 3};
    canvas.enterGraphicsMode();

    EXPECT_EQ(screen.mode(), DisplayMode::Graphics);
    EXPECT_TRUE(pixelsOf(0).size() == CanvasWidth * CanvasHeight);
    EXPECT_EQ(screen.frame().palette, defaultPalette());
    EXPECT_EQ(canvas.foregroundColor(), 15);
    EXPECT_EQ(canvas.drawingColor(), 15);
    EXPECT_EQ(canvas.penPosition(), (Point{320, 240}));
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    screen.moveCursor(30, 80); // the text grid has 30 rows
}

// Clearing sets the drawing colour back to the current foreground, not to 15: the fill makes it 3,
// and after the clear it is 14, the colour chosen before. The foreground itself survives.
TEST_F(GraphicsCanvasTest, ClearingResetsPixelsPenDrawingColourAndCursor) {
    canvas.setForegroundColor(14);
    canvas.floodFill({5, 5}, 3, 15);
    screen.moveCursor(3, 4);
    screen.printText("AB", false);
    screen.clearScreen();

    EXPECT_TRUE(pixelsOf(0).size() == CanvasWidth * CanvasHeight);
    EXPECT_EQ(canvas.penPosition(), (Point{320, 240}));
    EXPECT_EQ(canvas.drawingColor(), 14);
    EXPECT_EQ(canvas.foregroundColor(), 14);
    EXPECT_FALSE(screen.frame().glyph(3, 4).hasChar());
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(GraphicsCanvasTest, ForegroundColourChangesLaterTextOnly) {
    canvas.plotPoint({10, 10});
    // The fill starts far from (0, 0) and still reaches it, because the single white pixel at (10,
    // 10) is a border it can flow around. It also makes 2 the drawing colour, which the change of
    // foreground must leave alone.
    canvas.floodFill({600, 400}, 2, 15);
    canvas.setForegroundColor(14);
    EXPECT_EQ(canvas.pixel(10, 10), 15);
    EXPECT_EQ(canvas.pixel(0, 0), 2);
    EXPECT_EQ(canvas.drawingColor(), 2);
    screen.moveCursor(5, 1);
    screen.printText("I", false);
    EXPECT_EQ(screen.frame().glyph(5, 1), (GlyphCell{'I', 14}));
}

// The canvas keeps two colours. Each case starts with foreground 6 and drawing colour 11, so the
// result shows the source: 6 means the operation took the foreground, 11 that it left the drawing
// colour alone, and another value that it used its own argument, with colours above 15 counted as
// 15.
TEST_F(GraphicsCanvasTest, DrawingColourFollowsTheLastDrawingOperation) {
    struct Case {
        const char* what;
        std::function<void()> operation;
        int drawingColor;
    };
    const Case cases[] = {
        {"plotPoint",
         [&] {
             canvas.plotPoint({1, 1});
         },
         6},
        {"drawBox without colour",
         [&] {
             canvas.drawBox({1, 1}, {3, 3});
         },
         6},
        {"drawBox in 9",
         [&] {
             canvas.drawBox({1, 1}, {3, 3}, 9);
         },
         9},
        {"drawBox in 99",
         [&] {
             canvas.drawBox({1, 1}, {3, 3}, 99);
         },
         15},
        {"drawCircle without colour",
         [&] {
             canvas.drawCircle({50, 50}, 3);
         },
         6},
        {"drawCircle in 4",
         [&] {
             canvas.drawCircle({50, 50}, 3, 4);
         },
         4},
        {"drawCircle in 16",
         [&] {
             canvas.drawCircle({50, 50}, 3, 16);
         },
         15},
        {"floodFill",
         [&] {
             canvas.floodFill({100, 100}, 0, 15);
         },
         0},
        {"setForegroundColor", [&] { canvas.setForegroundColor(2); }, 11},
        {"drawPath", [&] { canvas.drawPath("R3"); }, 11},
    };
    for (const Case& c : cases) {
        // Entering again removes what the previous case drew and set, so the order of the cases
        // has no effect.
        canvas.enterGraphicsMode();
        canvas.setForegroundColor(6);
        canvas.drawBox({500, 400}, {510, 410}, 11); // drawing colour 11, foreground 6
        c.operation();
        EXPECT_EQ(canvas.drawingColor(), c.drawingColor) << c.what;
    }
}

TEST_F(GraphicsCanvasTest, PenFollowsEachOperationButNotText) {
    // Coordinates off the screen are kept as given, not clamped to the edge. A box leaves the pen
    // at its second corner even when that is the upper left one, and a circle leaves it at the
    // centre.
    canvas.plotPoint({-7, 500});
    EXPECT_EQ(canvas.penPosition(), (Point{-7, 500}));
    canvas.floodFill({-1, -1}, 3, 15);
    EXPECT_EQ(canvas.penPosition(), (Point{-1, -1}));
    canvas.drawBox({10, 20}, {5, 2});
    EXPECT_EQ(canvas.penPosition(), (Point{5, 2}));
    canvas.drawCircle({100, 90}, 5);
    EXPECT_EQ(canvas.penPosition(), (Point{100, 90}));
    screen.moveCursor(20, 20);
    screen.printText("text", true);
    EXPECT_EQ(canvas.penPosition(), (Point{100, 90}));
}

// ---- Drawing command strings ---------------------------------------------------------------

TEST_F(GraphicsCanvasTest, PathStartsInTheCentreAfterEntering) {
    canvas.drawPath("R20");
    // A stroke paints both of its ends, so a move of 20 sets 21 pixels, from x = 320 to x = 340.
    for (int x = 320; x <= 340; ++x) {
        EXPECT_EQ(canvas.pixel(x, 240), 15) << x;
    }
    expectPixels({{319, 240, 0}, {341, 240, 0}, {330, 239, 0}, {330, 241, 0}}, "around R20");
    EXPECT_EQ(canvas.penPosition(), (Point{340, 240}));
    EXPECT_EQ(pixelsOf(15).size(), 21u);
}

TEST_F(GraphicsCanvasTest, ConsecutiveStringsContinueFromThePen) {
    canvas.plotPoint({260, 205});
    canvas.drawPath("H15");
    canvas.drawPath("U50");
    std::set<std::pair<int, int>> expected;
    // H15 runs from (260, 205) to (245, 190) and sets 16 pixels. U50 then sets 51, from y = 190 up
    // to 140. They share (245, 190), so the set holds 16 + 51 - 1 = 66 pixels.
    for (int k = 0; k <= 15; ++k) {
        expected.insert({260 - k, 205 - k});
    }
    for (int y = 190; y >= 140; --y) {
        expected.insert({245, y});
    }
    EXPECT_EQ(pixelsOf(15), expected);
    EXPECT_EQ(canvas.penPosition(), (Point{245, 140}));

    canvas.drawPath("E5");
    expectPixels({{245, 140, 15},
                  {246, 139, 15},
                  {247, 138, 15},
                  {248, 137, 15},
                  {249, 136, 15},
                  {250, 135, 15}},
                 "E5");
    // E5 covers six pixels, but its first, (245, 140), was already set as the end of U50, so only
    // five are new.
    EXPECT_EQ(pixelsOf(15).size(), expected.size() + 5);
}

TEST_F(GraphicsCanvasTest, EachLetterInEitherCaseMovesOnePixelWithoutACount) {
    struct Case {
        char letter;
        int dx;
        int dy;
    };
    const Case cases[] = {{'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
                          {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1}};
    for (const Case& c : cases) {
        // The second entry is the lower-case form of the same letter, found by its distance from
        // 'A'.
        for (char letter : {c.letter, static_cast<char>(c.letter - 'A' + 'a')}) {
            canvas.enterGraphicsMode();
            canvas.plotPoint({100, 100});
            canvas.drawPath(std::string(1, letter));
            EXPECT_EQ(canvas.penPosition(), (Point{100 + c.dx, 100 + c.dy})) << letter;
            // A letter without a count means a count of 1: the plotted start and one neighbour.
            // The start is set by plotPoint in any case, so the neighbour is the proof that the
            // stroke was drawn.
            std::set<std::pair<int, int>> two = {{100, 100}, {100 + c.dx, 100 + c.dy}};
            EXPECT_EQ(pixelsOf(15), two) << letter;
        }
    }
}

// The counts include the plotted start. R10D10 gives 11 + 11 pixels with the corner shared, so 21,
// and U;R visits (100, 100), (100, 99) and (101, 99). Leading zeros are accepted, a count of 0
// stays where it is, and an empty or blank string is valid and draws nothing.
TEST_F(GraphicsCanvasTest, BlanksTabsAndSemicolonsSeparateCommands) {
    struct Case {
        const char* commands;
        Point pen; // from (100, 100)
        std::size_t pixels;
    };
    const Case cases[] = {
        {"R10D10", {110, 110}, 21},
        {"R10;D10;", {110, 110}, 21},
        {" r10 \t d10 ", {110, 110}, 21},
        {"R10 ; D10", {110, 110}, 21},
        {"U;R", {101, 99}, 3},
        {"R00005", {105, 100}, 6},
        {"R0", {100, 100}, 1},
        {"", {100, 100}, 1},
        {" \t ", {100, 100}, 1},
        {"L99", {1, 100}, 100},
    };
    for (const Case& c : cases) {
        canvas.enterGraphicsMode();
        canvas.plotPoint({100, 100});
        canvas.drawPath(c.commands);
        EXPECT_EQ(canvas.penPosition(), c.pen) << '"' << c.commands << '"';
        EXPECT_EQ(pixelsOf(15).size(), c.pixels) << '"' << c.commands << '"';
    }
}

TEST_F(GraphicsCanvasTest, PenTravelsOffTheScreenAndComesBack) {
    canvas.plotPoint({630, 10});
    // Clipping applies to pixels, not to the pen. The pen goes on to x = 650, so L20 later ends at
    // 630 again; a pen stopped at 639 would end at 619.
    canvas.drawPath("R20");
    EXPECT_EQ(canvas.penPosition(), (Point{650, 10}));
    canvas.drawPath("D5");
    EXPECT_EQ(canvas.penPosition(), (Point{650, 15}));
    canvas.drawPath("L20");
    EXPECT_EQ(canvas.penPosition(), (Point{630, 15}));
    // Ten pixels on each row: 630 to 639; nothing of the vertical stroke.
    EXPECT_EQ(pixelsOf(15).size(), 20u);
    expectPixels({{639, 10, 15}, {639, 15, 15}, {639, 12, 0}}, "off the right edge");

    canvas.plotPoint({5, 5});
    // The pen passes through (-5, -5) and comes back along the same diagonal.
    canvas.drawPath("H10F10");
    EXPECT_EQ(canvas.penPosition(), (Point{5, 5}));
    expectPixels({{0, 0, 15}, {5, 5, 15}}, "through the top left corner");
}

// The whole string has to be checked before its first stroke: R5X begins with a valid R5, yet the
// pen must stay at (100, 100). The list also fixes the limits of the separators: no blank between
// letter and count, no semicolon at the start and no two in a row. From x = 100, R32767 would end
// at 32867 and L33088 at -32988, both outside signed 16 bits.
TEST_F(GraphicsCanvasTest, StringsItCannotTakeAreRefusedBeforeDrawing) {
    const char* refused[] = {
        "X",        "R5X",    "U123456", "U 10",  ";U",   "U;;", "M10,10",
        "BU10",     "NU10",   "U-5",     "U10\n", "C4",   "A1",  "U10,",
        "R32767R1", "L33088", "TA45",    "S8",    "P1,2", "=",   "U+5",
    };
    for (const char* commands : refused) {
        canvas.enterGraphicsMode();
        canvas.plotPoint({100, 100});
        expectIllegal([&] { canvas.drawPath(commands); }, commands);
        // The report stands in text rows 2 to 4; below it only the point is set.
        auto set = pixelsOf(15);
        // The report is printed in colour 15 as well, so its pixels are in the set. Text rows are
        // 16 pixels high, which puts y = 80 at the top of row 6, clear of the report and above the
        // point at y = 100.
        EXPECT_EQ(std::count_if(set.begin(), set.end(), [](auto p) { return p.second >= 80; }), 1)
            << commands;
        EXPECT_EQ(canvas.penPosition(), (Point{100, 100})) << commands;
    }
}

// ---- Boxes and fills ------------------------------------------------------------------------

TEST_F(GraphicsCanvasTest, BoxIsAClosedOutline) {
    // The same box is given with its corners in both orders. The outline must not change, while
    // the pen ends at whichever corner came second.
    for (auto [a, b] : {std::pair{Point{10, 20}, Point{14, 23}}, {Point{14, 23}, Point{10, 20}}}) {
        canvas.enterGraphicsMode();
        canvas.drawBox(a, b, 5);
        std::set<std::pair<int, int>> outline;
        // The corners are inserted by both loops and kept once, so this box of 5 by 4 has 2 * 5 +
        // 2 * 4 - 4 = 14 outline pixels.
        for (int x = 10; x <= 14; ++x) {
            outline.insert({x, 20});
            outline.insert({x, 23});
        }
        for (int y = 20; y <= 23; ++y) {
            outline.insert({10, y});
            outline.insert({14, y});
        }
        EXPECT_EQ(pixelsOf(5), outline);
        EXPECT_EQ(canvas.penPosition(), b);
    }
}

TEST_F(GraphicsCanvasTest, FrameFillPaintsExactlyTheInside) {
    canvas.drawBox({1, 18}, {638, 463});
    canvas.floodFill({2, 19}, 1, 15);
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < CanvasWidth; ++x) {
            bool outline = ((x == 1 || x == 638) && y >= 18 && y <= 463) ||
                           ((y == 18 || y == 463) && x >= 1 && x <= 638);
            bool inside = x > 1 && x < 638 && y > 18 && y < 463;
            int expected = outline ? 15 : inside ? 1 : 0;
            // ASSERT stops at the first wrong pixel; a leaking fill could otherwise print a
            // message for several hundred thousand.
            ASSERT_EQ(canvas.pixel(x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
    EXPECT_EQ(canvas.penPosition(), (Point{2, 19}));
    EXPECT_EQ(canvas.drawingColor(), 1);
}

TEST_F(GraphicsCanvasTest, FillIsFourConnected) {
    // A diagonal of the border colour closes the corner for steps left, right, up and down.
    canvas.plotPoint({0, 10});
    // E10 from (0, 10) ends at (10, 0), so the border is the pixels with x + y = 10. A fill that
    // also stepped diagonally would slip through, for example from (4, 5) to (5, 6). The corner
    // inside holds 10 + 9 + ... + 1 = 55 pixels.
    canvas.drawPath("E10");
    canvas.floodFill({0, 0}, 3, 15);
    expectPixels({{0, 0, 3},
                  {0, 9, 3},
                  {9, 0, 3},
                  {4, 5, 3},
                  {5, 5, 15},
                  {5, 6, 0},
                  {1, 10, 0},
                  {11, 0, 0},
                  {639, 479, 0}},
                 "corner fill");
    EXPECT_EQ(pixelsOf(3).size(), 55u); // x + y < 10
}

// Only the border colour stops a fill. The line at x = 20 from y = 11 to 29 is in the paint colour
// and cuts the inside into two halves; a fill that took painted pixels for finished ones would
// leave the right half black. The inside runs from 11 to 29 both ways, hence 19 * 19.
TEST_F(GraphicsCanvasTest, FillPassesThroughPixelsOfThePaintColour) {
    canvas.drawBox({10, 10}, {30, 30});
    canvas.setForegroundColor(2);
    canvas.plotPoint({20, 11});
    canvas.drawPath("D18");
    canvas.floodFill({12, 12}, 2, 15);
    expectPixels({{11, 11, 2}, {29, 29, 2}, {25, 20, 2}, {10, 10, 15}, {31, 31, 0}}, "split box");
    EXPECT_EQ(pixelsOf(2).size(), 19u * 19u);
}

// The region a fill must paint, found the plain way: every pixel 4-connected to the start
// through pixels not of the border colour.
CanvasPixels referenceFill(CanvasPixels pixels, Point start, int paint, int border) {
    std::vector<bool> reached(pixels.size(), false);
    std::vector<Point> pending;
    auto visit = [&](int x, int y) {
        // Has to come before the index is computed: x = -1 in row 5 would otherwise turn into the
        // last pixel of row 4, and the search would wrap around the edge.
        if (x < 0 || x >= CanvasWidth || y < 0 || y >= CanvasHeight) {
            return;
        }
        auto i = static_cast<std::size_t>(y * CanvasWidth + x);
        if (!reached[i] && pixels[i] != border) {
            // Marking on the way into the list, not on the way out, lets each pixel enter at most
            // once, so the search ends after at most 640 * 480 entries.
            reached[i] = true;
            pending.push_back({x, y});
        }
    };
    visit(start.x, start.y);
    // An explicit list of pending pixels in place of recursion, since a region can be as large as
    // the whole canvas and would need a very deep call stack.
    while (!pending.empty()) {
        Point p = pending.back();
        pending.pop_back();
        visit(p.x - 1, p.y);
        visit(p.x + 1, p.y);
        visit(p.x, p.y - 1);
        visit(p.x, p.y + 1);
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (reached[i]) {
            pixels[i] = static_cast<std::uint8_t>(paint);
        }
    }
    return pixels;
}

// One random picture with the fill to run on it; the seed also labels a failure.
struct FillCase {
    unsigned seed;
    int borderPercent; // share of border pixels in the picture
    Point start;
    int paint;
    int border;
};

TEST_F(GraphicsCanvasTest, FillPaintsTheRegionOfAnyPictureAsThePlainSearchDoes) {
    const FillCase cases[] = {
        {1, 20, {320, 240}, 3, 15}, // one large region with islands
        {2, 45, {0, 0}, 2, 15},     // near the percolation edge: ragged regions
        {3, 55, {639, 479}, 4, 15}, // mostly small pockets
        {4, 30, {100, 0}, 15, 15},  // painting in the border colour itself
        {5, 35, {5, 470}, 7, 0},    // black as the border
        {6, 0, {17, 33}, 9, 15},    // no border at all, pixels already of the paint colour
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.seed);
        // Each case has its own host, screen and canvas, so the second fill below can only meet
        // working memory left by the first fill of the same case.
        MemoryHost h;
        TextScreen s(h);
        GraphicsCanvas g(s);
        g.enterGraphicsMode();
        // The seed repeats a picture with the same standard library. The distributions aren't
        // fixed by the standard, so another library may give other pictures; the check doesn't
        // depend on that, because the expected result is computed from the picture itself.
        std::mt19937 random(c.seed);
        std::uniform_int_distribution<int> percent(0, 99);
        std::uniform_int_distribution<int> colour(0, 15);
        for (int y = 0; y < CanvasHeight; ++y) {
            for (int x = 0; x < CanvasWidth; ++x) {
                int k = percent(random) < c.borderPercent ? c.border : colour(random);
                if (k == c.border && percent(random) >= c.borderPercent) {
                    // The replacement must not be the border colour. In the case that paints in 15
                    // with border 15 the paint colour would be just that, so 1 is used. With
                    // borderPercent 0 the condition on the second draw always holds, so each
                    // random 15 becomes 9 and no border pixel remains.
                    k = c.paint == c.border ? 1 : c.paint;
                }
                // Writes straight into the frame, past the drawing operations, so the pen and the
                // drawing colour don't change.
                s.frame().pixel(x, y) = static_cast<std::uint8_t>(k);
            }
        }
        // The expected picture must be worked out before floodFill runs, because the fill changes
        // the very pixels the search reads.
        const auto expected = referenceFill(s.frame().pixels, c.start, c.paint, c.border);
        g.floodFill(c.start, c.paint, c.border);
        // Equal sizes are needed for the loop below, which uses one index for both pictures.
        ASSERT_EQ(s.frame().pixels.size(), expected.size());
        std::size_t differences = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // The comparison adds 0 or 1, so a failure gives one total, not a message for each
            // pixel.
            differences += s.frame().pixels[i] != expected[i];
        }
        EXPECT_EQ(differences, 0u);
        // Again on the same canvas from elsewhere: nothing of the first fill's working memory
        // (the marks of the pixels it reached) is left to stop the second.
        const Point again{CanvasWidth - 1 - c.start.x, CanvasHeight - 1 - c.start.y};
        // Adding 5 modulo 16 gives a colour that differs from the first paint, for example 15
        // becomes 4, so the second fill can be seen where it covers the first.
        const int paint = (c.paint + 5) % 16;
        const auto expectedAgain = referenceFill(s.frame().pixels, again, paint, c.border);
        g.floodFill(again, paint, c.border);
        differences = 0;
        for (std::size_t i = 0; i < expectedAgain.size(); ++i) {
            differences += s.frame().pixels[i] != expectedAgain[i];
        }
        EXPECT_EQ(differences, 0u) << "the second fill";
    }
}

TEST_F(GraphicsCanvasTest, FillCoversTheWholeScreenWithoutABorder) {
    canvas.floodFill({639, 479}, 4, 15);
    EXPECT_EQ(pixelsOf(4).size(), static_cast<std::size_t>(CanvasWidth * CanvasHeight));
}

// Three starts lie one pixel beyond the left, right and bottom edges, and (10, 15) is on the left
// side of the box. Such a fill paints nothing but isn't an error: it still moves the pen and sets
// the drawing colour.
TEST_F(GraphicsCanvasTest, FillDoesNothingOffTheScreenOrOnTheBorder) {
    canvas.drawBox({10, 10}, {20, 20});
    for (Point start : {Point{-1, 15}, Point{640, 0}, Point{0, 480}, Point{10, 15}}) {
        canvas.floodFill(start, 3, 15);
        EXPECT_TRUE(pixelsOf(3).empty()) << start.x << ", " << start.y;
        EXPECT_EQ(canvas.penPosition(), start);
        EXPECT_EQ(canvas.drawingColor(), 3);
    }
}

TEST_F(GraphicsCanvasTest, NextPathDrawsInTheFillColourUntilAPoint) {
    canvas.floodFill({0, 0}, 1, 15);
    // No pixel of colour 15 is left on the canvas, so this fill turns all of it black and makes
    // black the drawing colour. The path is then drawn in 0; a path in the foreground colour would
    // show 15 at (52, 50).
    canvas.floodFill({50, 50}, 0, 15);
    canvas.drawPath("R5");
    EXPECT_EQ(canvas.pixel(52, 50), 0);
    canvas.floodFill({0, 0}, 1, 15);
    // plotPoint draws in the foreground, still 15, and makes that the drawing colour again, which
    // is why the same R5 is now white.
    canvas.plotPoint({50, 50});
    canvas.drawPath("R5");
    EXPECT_EQ(canvas.pixel(52, 50), 15);
}

// ---- Circles -------------------------------------------------------------------------------

TEST_F(GraphicsCanvasTest, SmallCirclesAreTheMidpointRings) {
    canvas.drawCircle({245, 50}, 2);
    std::set<std::pair<int, int>> ring2 = {{244, 48}, {245, 48}, {246, 48}, {243, 49},
                                           {247, 49}, {243, 50}, {247, 50}, {243, 51},
                                           {247, 51}, {244, 52}, {245, 52}, {246, 52}};
    EXPECT_EQ(pixelsOf(15), ring2);
    EXPECT_EQ(canvas.penPosition(), (Point{245, 50}));

    struct Case {
        float radius;
        std::size_t pixels;
    };
    // The radius is rounded to a whole number first: 2.4 gives the 12 pixels of radius 2, and 2.6
    // the 16 pixels of radius 3. Radii 0 and 0.4 both become 0, where the circle is its centre
    // pixel alone.
    for (Case c : {Case{0, 1}, Case{0.4f, 1}, Case{1, 4}, Case{2, 12}, Case{2.4f, 12},
                   Case{2.6f, 16}, Case{3, 16}, Case{20, 112}}) {
        canvas.enterGraphicsMode();
        canvas.drawCircle({300, 300}, c.radius);
        EXPECT_EQ(pixelsOf(15).size(), c.pixels) << "radius " << c.radius;
        EXPECT_EQ(canvas.pixel(300, 300), c.radius < 0.5f ? 15 : 0) << "radius " << c.radius;
    }
}

TEST_F(GraphicsCanvasTest, RadiusTwentyHasTheGivenFirstOctant) {
    canvas.drawCircle({500, 210}, 20);
    // Offsets from the centre for one eighth of the ring. Swapping x and y and changing signs
    // gives the rest: (0, 20) and (14, 14) yield 4 distinct pixels each, the 13 between them 8
    // each, so 2 * 4 + 13 * 8 = 112.
    const std::pair<int, int> octant[] = {{0, 20},  {1, 20},  {2, 20},  {3, 20},  {4, 20},
                                          {5, 19},  {6, 19},  {7, 19},  {8, 18},  {9, 18},
                                          {10, 17}, {11, 17}, {12, 16}, {13, 15}, {14, 14}};
    std::set<std::pair<int, int>> ring;
    for (auto [x, y] : octant) {
        for (auto [dx, dy] : {std::pair{x, y}, {y, x}}) {
            for (int sx : {-1, 1}) {
                for (int sy : {-1, 1}) {
                    ring.insert({500 + sx * dx, 210 + sy * dy});
                }
            }
        }
    }
    EXPECT_EQ(ring.size(), 112u);
    EXPECT_EQ(pixelsOf(15), ring);
}

TEST_F(GraphicsCanvasTest, CircleSkipsPixelsOffTheScreen) {
    canvas.drawCircle({0, 0}, 2, 7);
    // Of the ring of 12, only the four with both offsets >= 0 are on the screen.
    EXPECT_EQ(pixelsOf(7), (std::set<std::pair<int, int>>{{0, 2}, {1, 2}, {2, 0}, {2, 1}}));
    canvas.drawCircle({-100, -100}, 5, 7);
    // This circle lies wholly off the screen, so the count stays at the four from before, but the
    // pen still moves to its centre.
    EXPECT_EQ(pixelsOf(7).size(), 4u);
    EXPECT_EQ(canvas.penPosition(), (Point{-100, -100}));
}

// ---- Refused arguments ---------------------------------------------------------------------

TEST_F(GraphicsCanvasTest, ArgumentsOutsideTheModeAreIllegalFunctionCalls) {
    struct Case {
        const char* what;
        std::function<void()> operation;
    };
    const Case cases[] = {
        {"foreground 16", [&] { canvas.setForegroundColor(16); }},
        {"foreground -1", [&] { canvas.setForegroundColor(-1); }},
        {"negative radius",
         [&] {
             canvas.drawCircle({10, 10}, -0.5f);
         }},
        {"radius not a number",
         [&] {
             canvas.drawCircle({10, 10}, std::nanf(""));
         }},
        {"radius too large",
         [&] {
             canvas.drawCircle({10, 10}, 40000);
         }},
        {"box colour -1",
         [&] {
             canvas.drawBox({1, 1}, {2, 2}, -1);
         }},
        {"circle colour -2",
         [&] {
             canvas.drawCircle({1, 1}, 2, -2);
         }},
        {"fill colour -1",
         [&] {
             canvas.floodFill({1, 1}, -1, 15);
         }},
        {"point beyond 16 bits",
         [&] {
             canvas.plotPoint({40000, 0});
         }},
        {"box corner beyond 16 bits",
         [&] {
             canvas.drawBox({0, 0}, {0, -32769});
         }},
    };
    for (const Case& c : cases) {
        canvas.enterGraphicsMode();
        expectIllegal(c.operation, c.what);
    }
}

TEST_F(GraphicsCanvasTest, IllegalCallEndsTheProgramAfterAKey) {
    // With a key in the script the wait after the report is satisfied, so the program really ends,
    // with ProgramEnd and status 255, where the other refusal tests stop with ScriptEnded.
    host.pause().type("x");
    try {
        canvas.setForegroundColor(20);
        FAIL() << "accepted";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.status, 255);
    }
}

TEST_F(GraphicsCanvasTest, FillColoursAboveFifteenCountAsFifteen) {
    canvas.drawBox({10, 10}, {20, 20});
    // If 31 were compared as it is, no pixel would match it and the fill would run over the box
    // and the whole screen. Counted as 15, it stays inside, from 11 to 19 both ways, which is 81
    // pixels.
    canvas.floodFill({15, 15}, 3, 31); // border 31: the white box
    EXPECT_EQ(pixelsOf(3).size(), 81u);
    canvas.floodFill({15, 15}, 40, 15);
    EXPECT_EQ(canvas.pixel(15, 15), 15);
}

// ---- Text ----------------------------------------------------------------------------------

TEST_F(GraphicsCanvasTest, PrintedCharacterReplacesItsCell) {
    canvas.floodFill({0, 0}, 1, 15);
    screen.moveCursor(7, 28);
    screen.printText("R1", true);
    // Cells are 8 by 16 pixels and count from 1: row 7 starts at y = 6 * 16 = 96, column 28 at x =
    // 27 * 8 = 216, and the second character at 224.
    for (int y = 96; y <= 111; ++y) {
        for (int x = 216; x <= 231; ++x) {
            std::uint8_t code = x < 224 ? 'R' : '1';
            // Each glyph row is one byte with the leftmost pixel in the highest bit: x = 216 reads
            // bit 7, x = 223 bit 0. Pixels that are off must be 0, not the fill colour 1, since
            // printing replaces the background of the cell too.
            bool on = (glyph(code)[y - 96] >> (7 - (x - 216) % 8)) & 1;
            EXPECT_EQ(canvas.pixel(x, y), on ? 15 : 0) << "(" << x << ", " << y << ")";
        }
    }
    expectPixels({{215, 100, 1}, {232, 100, 1}, {220, 95, 1}, {220, 112, 1}}, "around R1");
    EXPECT_EQ(screen.frame().glyph(7, 28), (GlyphCell{'R', 15}));
    EXPECT_EQ(screen.frame().glyph(7, 29), (GlyphCell{'1', 15}));
    EXPECT_EQ(screen.cursorRow(), 8);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(GraphicsCanvasTest, DrawingIntoACellForgetsItsCharacter) {
    screen.moveCursor(2, 1);
    screen.printText("ABC", false);
    // The cell of B covers x 8 to 15 and y 16 to 31, so (15, 31) is its lower right corner. One
    // pixel further right or down would belong to another cell.
    canvas.plotPoint({8 + 7, 16 + 15}); // the last pixel of the cell of B
    EXPECT_EQ(screen.frame().glyph(2, 1), (GlyphCell{'A', 15}));
    EXPECT_FALSE(screen.frame().glyph(2, 2).hasChar());
    EXPECT_EQ(screen.frame().glyph(2, 3), (GlyphCell{'C', 15}));
    screen.moveCursor(2, 2);
    screen.printText("b", false);
    EXPECT_EQ(screen.frame().glyph(2, 2), (GlyphCell{'b', 15}));
}

// The print window ends at row 29. A line end there moves the pixels up by 16, from y = 37 to y =
// 21, takes the characters along, so Z lands in row 28, and leaves row 29 black and without
// characters. Row 30 doesn't take part.
TEST_F(GraphicsCanvasTest, LineEndOnTheLastWindowRowScrollsPixelsAndText) {
    canvas.plotPoint({3, 16 * 2 + 5});  // in text row 3
    canvas.plotPoint({3, 16 * 29 + 5}); // in text row 30, outside the print window
    screen.moveCursor(29, 1);
    screen.printText("Z", true);
    EXPECT_EQ(canvas.pixel(3, 16 + 5), 15); // moved up to row 2
    EXPECT_EQ(canvas.pixel(3, 16 * 2 + 5), 0);
    EXPECT_EQ(canvas.pixel(3, 16 * 29 + 5), 15); // row 30 stays
    EXPECT_EQ(screen.frame().glyph(28, 1), (GlyphCell{'Z', 15}));
    EXPECT_FALSE(screen.frame().glyph(29, 1).hasChar());
    for (int y = 16 * 28; y < 16 * 29; ++y) {
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(canvas.pixel(x, y), 0);
        }
    }
    EXPECT_EQ(screen.cursorRow(), 29);
}

// ---- The display list ----------------------------------------------------------------------

TEST_F(GraphicsCanvasTest, TheDisplayListSaysWhatWasDrawnInTheDisplaysOwnWords) {
    canvas.drawBox({1, 18}, {638, 463});
    canvas.floodFill({2, 19}, 1, 15);
    // The fill left the drawing colour at 1. This point sets it back to the foreground, so the
    // strokes that follow are listed with 15.
    canvas.plotPoint({260, 205});
    canvas.drawPath("H15");
    canvas.drawPath("u50 r0");
    canvas.setForegroundColor(14);
    canvas.drawCircle({250, 210}, 19.6f, 20); // the colour is drawn as 15, the radius as 20
    screen.moveCursor(7, 28);
    screen.printText("R1", false);
    const DisplayList expected = {
        drawn::Box{{1, 18}, {638, 463}, 15},
        drawn::Fill{{2, 19}, 1, 15},
        drawn::Dot{{260, 205}, 15},
        drawn::Stroke{{260, 205}, {245, 190}, 15},
        drawn::Stroke{{245, 190}, {245, 140}, 15},
        drawn::Stroke{{245, 140}, {245, 140}, 15},
        drawn::Circle{{250, 210}, 20, 15},
        drawn::Text{7, 28, 'R', 14},
        drawn::Text{7, 29, '1', 14},
    };
    EXPECT_EQ(screen.frame().drawing, expected);

    // What the canvas refuses draws nothing and is not in the list (only the report's text is).
    MemoryHost refusing;
    TextScreen s(refusing);
    GraphicsCanvas g(s);
    g.enterGraphicsMode();
    try {
        // R10 alone would be valid. A Stroke in the list would mean that it was drawn before the X
        // was noticed.
        g.drawPath("R10 X");
    } catch (const ScriptEnded&) {
    }
    for (const DrawnItem& item : s.frame().drawing) {
        EXPECT_TRUE(std::holds_alternative<drawn::Text>(item));
    }
}

TEST_F(GraphicsCanvasTest, ClearingOrEnteringAgainEmptiesTheDisplayList) {
    canvas.drawBox({0, 0}, {10, 10});
    screen.clearScreen();
    EXPECT_TRUE(screen.frame().drawing.empty());
    canvas.drawCircle({100, 100}, 5);
    canvas.enterGraphicsMode();
    EXPECT_TRUE(screen.frame().drawing.empty());
}

// Random pictures of every kind of operation, off the screen too, with fills through what is
// there and text that scrolls: the list, replayed on a fresh canvas, gives every pixel again.
TEST_F(GraphicsCanvasTest, ReplayingTheDisplayListGivesThePixelsBack) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        MemoryHost h;
        TextScreen s(h);
        GraphicsCanvas g(s);
        g.enterGraphicsMode();
        // The seed alone doesn't fix the picture across compilers, because the order in which
        // function arguments are evaluated, and so the order of the draws, is left open. The
        // property tested holds for any picture.
        std::mt19937 random(seed);
        auto pick = [&](int low, int high) {
            return std::uniform_int_distribution<int>(low, high)(random);
        };
        // Reaches about 100 pixels past each edge, so boxes, circles and paths get clipped, and
        // some fills start off the screen.
        auto point = [&] { return Point{pick(-100, 740), pick(-100, 580)}; };
        for (int step = 0; step < 120; ++step) {
            switch (pick(0, 7)) {
            case 0:
                // Colours 16 to 20 are included, so the list must hold the 15 that was really
                // drawn.
                g.drawBox(point(), point(), pick(0, 20));
                break;
            case 1:
                g.floodFill(point(), pick(0, 15), pick(0, 15));
                break;
            case 2:
                g.setForegroundColor(pick(0, 15));
                g.plotPoint(point());
                break;
            case 3:
                // Radii from 0 to 150 in steps of a half, so exact halves such as 2.5 occur, and
                // the replay must arrive at the same ring as the first drawing.
                g.drawCircle(point(), static_cast<float>(pick(0, 300)) / 2.0f, pick(0, 15));
                break;
            case 4: {
                std::string path;
                for (int k = pick(1, 6); k > 0; --k) {
                    // Indexes 0 to 7 cover the eight letters and stop short of the terminating
                    // zero of the literal.
                    path += "UDLREFGH"[pick(0, 7)];
                    path += std::to_string(pick(0, 200));
                    path += ' ';
                }
                g.drawPath(path);
                break;
            }
            case 5:
                g.setForegroundColor(pick(0, 15));
                s.moveCursor(pick(1, 30), pick(1, 80));
                // Repeats one character code of the full range 0 to 255. Starting as far right as
                // column 80 with up to 12 characters also tries text that doesn't fit on its row.
                s.printText(std::string(static_cast<std::size_t>(pick(1, 12)),
                                        static_cast<char>(pick(0, 255))),
                            pick(0, 3) == 0);
                break;
            case 6:
                // Row 29 is the last of the print window, so a line end there scrolls everything
                // drawn in the window so far; the replay has to scroll at the same point in the
                // sequence.
                s.moveCursor(pick(28, 29), 1);
                s.printText("x", true); // scrolls the print window
                break;
            default:
                g.plotPoint(point());
                g.drawPath("E" + std::to_string(pick(0, 40)) + " G" + std::to_string(pick(0, 40)));
                break;
            }
        }
        // An empty list would make the comparison say little, so the test first makes sure that
        // something was recorded.
        ASSERT_FALSE(s.frame().drawing.empty());
        const CanvasPixels replayed = test::replayedPixels(s.frame().drawing);
        std::size_t differences = 0;
        for (std::size_t i = 0; i < replayed.size(); ++i) {
            differences += replayed[i] != s.frame().pixels[i];
        }
        EXPECT_EQ(differences, 0u);
    }
}

} // namespace
} // namespace molveran
