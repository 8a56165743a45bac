// The canvas in the terminal, end to end: the real molveran binary in a pseudo-terminal read
// through libvterm, with the terminal's answers to the queries at start scripted to announce
// sixel, kitty or neither. The pictures sent are decoded and compared with the canvas the same
// design draws in memory.

#include "control/DesignCycle.h"
#include "platform/AsciiText.h"
#include "platform/Cp437.h"
#include "platform/MemoryHost.h"
#include "platform/image/FrameRenderer.h"
#include "platform/image/PngImage.h"
#include "platform/terminal/TerminalCapabilities.h"
#include "support/PtyProgram.h"
#include "support/ScreenText.h"
#include "support/SixelDecoding.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <csignal>

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unistd.h>

namespace molveran {
namespace {

using namespace std::chrono_literals;
using test::PtyProgram;

const std::string program = MOLVERAN_PROGRAM;
const std::string probe = MOLVERAN_PROBE;

// The keys of one design: NPN, 9 V, 1 kHz, 5 percent.
constexpr std::string_view designKeys = "N\r9\r1000\r5\r";
constexpr std::string_view repeatPrompt = "Do you wish to do another Y/N";
constexpr std::string_view formQuestion = "NPN design or PNP design.";

// The canvas of that design, as the screen services leave it in memory.
const Frame& expectedCanvas() {
    static const Frame frame = [] {
        MemoryHost host;
        host.type("\r").type(designKeys);
        try {
            runProgram(host, MOLVERAN_TEST_DATA_DIR);
        } catch (const ScriptEnded&) {
            // Waiting for Y or N: the picture is complete.
        }
        return host.lastFrame();
    }();
    return frame;
}

PtyProgram::Options terminal(int rows, int columns, std::vector<std::string> environment) {
    PtyProgram::Options o;
    o.rows = rows;
    o.columns = columns;
    o.environment = std::move(environment);
    return o;
}

// xterm started as a VT340: sixel in its attributes, no cell size answer, window pixels with
// a two-pixel border on each side; `version` its answer to XTVERSION (none by default).
PtyProgram::Options sixelTerminal(int rows, int columns, CellSize cell = {8, 16},
                                  std::string version = "") {
    PtyProgram::Options o = terminal(rows, columns, {"TERM=xterm"});
    o.pixelWidth = columns * cell.width + 4;
    o.pixelHeight = rows * cell.height + 4;
    o.answers =
        PtyProgram::Options::Answers{"\x1b[?63;1;2;4;6;9;15;16;22;28c", "", "", 0ms, "", ""};
    o.answers->version = std::move(version);
    return o;
}

PtyProgram::Options kittyTerminal(int rows, int columns, CellSize cell = {8, 16}) {
    PtyProgram::Options o = terminal(rows, columns, {"TERM=xterm-kitty"});
    o.pixelWidth = columns * cell.width;
    o.pixelHeight = rows * cell.height;
    o.answers = PtyProgram::Options::Answers{"\x1b[?62;c",
                                             "\x1b_Gi=31;OK\x1b\\",
                                             "\x1b[6;" + std::to_string(cell.height) + ";" +
                                                 std::to_string(cell.width) + "t",
                                             0ms,
                                             "",
                                             ""};
    o.answers->version = "\x1bP>|kitty(0.26.5)\x1b\\";
    return o;
}

bool titleShown(PtyProgram& p) {
    return p.screenText().find("Press <ENTER> to continue.") != std::string::npos &&
           p.screen().cursorVisible();
}

// From the title screen to the repeat prompt.
void runDesign(PtyProgram& p) {
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    p.type("\r");
    ASSERT_TRUE(p.waitForText(formQuestion)) << p.screenText();
    p.type(designKeys);
}

// The control strings of the output that begin with `introducer` (such as "\x1bP" or
// "\x1b_G") and end with ST, whole.
std::vector<std::string> strings(const std::string& output, std::string_view introducer) {
    std::vector<std::string> found;
    std::size_t at = 0;
    while ((at = output.find(introducer, at)) != std::string::npos) {
        std::size_t end = output.find("\x1b\\", at + introducer.size());
        if (end == std::string::npos) {
            break;
        }
        found.push_back(output.substr(at, end + 2 - at));
        at = end + 2;
    }
    return found;
}

std::vector<std::string> sixels(const std::string& output) {
    std::vector<std::string> out;
    for (std::string& s : strings(output, "\x1bP")) {
        if (s.find('q') != std::string::npos && s.find("\"1;1;") != std::string::npos) {
            out.push_back(std::move(s));
        }
    }
    return out;
}

using test::decodeSixel;
using test::haveImageMagick;
using test::RgbPicture;

// Sixel gives colour levels in percent: 0xAA arrives as 0xA8.
bool near(Rgb a, Rgb b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 3; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b);
}

// The PNG pictures sent by the kitty protocol, each put together from its chunks.
std::vector<std::vector<std::uint8_t>> kittyPictures(const std::string& output) {
    std::vector<std::vector<std::uint8_t>> pictures;
    std::string payload;
    bool inPicture = false;
    for (const std::string& s : strings(output, "\x1b_G")) {
        std::string_view body = std::string_view(s).substr(3, s.size() - 5);
        std::size_t semicolon = body.find(';');
        std::string_view keys = body.substr(0, semicolon);
        std::string_view data =
            semicolon == std::string_view::npos ? "" : body.substr(semicolon + 1);
        if (keys.find("a=T") != std::string_view::npos) {
            inPicture = true;
            payload.clear();
        }
        if (!inPicture) {
            continue;
        }
        payload += data;
        if (keys.find("m=0") != std::string_view::npos) {
            gsize length = 0;
            guchar* bytes = g_base64_decode(payload.c_str(), &length);
            pictures.emplace_back(bytes, bytes + length);
            g_free(bytes);
            inPicture = false;
        }
    }
    return pictures;
}

// ---- Cells ---------------------------------------------------------------------------------

// The characters a cell picture may draw with, besides a blank.
enum class Symbols { Unicode, Console, Ascii };

bool isSymbol(char32_t c, Symbols set) {
    switch (set) {
    case Symbols::Unicode:
        // Box drawing (with the diagonals), the right and pointing triangles, circles, dots.
        return (c >= 0x2500 && c <= 0x257F) || (c >= 0x25E2 && c <= 0x25E5) ||
               std::u32string_view(U"►◄▲▼●○·█").find(c) != std::u32string_view::npos;
    case Symbols::Console:
        for (int code = 0; code < 256; ++code) {
            if (cp437ToUnicode(static_cast<std::uint8_t>(code)) == c) {
                return true;
            }
        }
        return false;
    case Symbols::Ascii:
        return c > U' ' && c < 0x7F;
    }
    return false;
}

struct CellCase {
    const char* name;
    std::vector<std::string> environment;
    int rows; // the terminal's, as it opens
    Symbols symbols;
    bool exactColours; // 24-bit colour: the display's own levels
    bool sixteenColours;
};

std::ostream& operator<<(std::ostream& os, const CellCase& c) {
    return os << c.name;
}

class TerminalCellPicture : public ::testing::TestWithParam<CellCase> {};

// In the terminals people open, at their own size, the design shows whole: the schematic in
// cells, every printed character in its cell in its colour on black (the parts list exactly),
// rows that only continue what is above and below left out, no notice.
TEST_P(TerminalCellPicture, AFullDesignShowsWholeAtTheSizeTheTerminalOpensAt) {
    const CellCase& c = GetParam();
    PtyProgram p(program, terminal(c.rows, 80, c.environment));
    runDesign(p);
    ASSERT_TRUE(p.waitForText(repeatPrompt)) << p.screenText();
    p.pump(100ms);
    test::VtermScreen& vt = p.screen();
    const Frame& canvas = expectedCanvas();
    EXPECT_EQ(p.screenText().find("too small"), std::string::npos) << p.screenText();

    auto at = [&](int row, int column) {
        VTermScreenCell cell = vt.cell(row, column);
        return cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]);
    };
    // Each row of the canvas that holds printed characters is a row of the terminal, in
    // order, with those characters in their columns; the terminal's first row is the title.
    std::vector<bool> textRow(static_cast<std::size_t>(c.rows), false);
    int shown = 0;
    int promptRow = -1;
    for (int row = 1; row <= CanvasRows; ++row) {
        std::vector<int> columns;
        for (int column = 1; column <= CanvasColumns; ++column) {
            if (canvas.glyph(row, column).hasChar()) {
                columns.push_back(column);
            }
        }
        if (columns.empty()) {
            continue;
        }
        // Where the terminal takes only ASCII, the characters beyond it are their stand-ins.
        auto printed = [&](int column) {
            const char32_t glyph =
                cp437ToUnicode(static_cast<std::uint8_t>(canvas.glyph(row, column).ch));
            return c.symbols == Symbols::Ascii ? static_cast<char32_t>(asciiStandIn(glyph)) : glyph;
        };
        auto holds = [&](int t) {
            return std::all_of(columns.begin(), columns.end(),
                               [&](int column) { return at(t, column - 1) == printed(column); });
        };
        while (shown < c.rows && !holds(shown)) {
            ++shown;
        }
        ASSERT_LT(shown, c.rows) << "canvas row " << row << " is not shown: " << p.screenText();
        EXPECT_TRUE(row > 1 || shown == 0);
        textRow[static_cast<std::size_t>(shown)] = true;
        if (row == 28) {
            promptRow = shown;
        }
        for (int column : columns) {
            auto bg = vt.background(shown, column - 1);
            EXPECT_EQ((Rgb{bg.r, bg.g, bg.b}), (Rgb{0, 0, 0})) << row << "," << column;
        }
        ++shown;
    }
    // Everything else is drawn in the terminal's symbols, on no bright background where it
    // has 16 colours.
    for (int t = 0; t < c.rows; ++t) {
        for (int column = 0; column < 80; ++column) {
            const char32_t ch = at(t, column);
            if (!textRow[static_cast<std::size_t>(t)]) {
                EXPECT_TRUE(ch == U' ' || isSymbol(ch, c.symbols))
                    << "row " << t << " column " << column << " U+" << std::hex
                    << static_cast<unsigned>(ch);
            }
            if (c.sixteenColours) {
                auto bg = vt.background(t, column);
                EXPECT_TRUE(bg.isDefault || (bg.indexed && bg.index < 8))
                    << "row " << t << " column " << column << ": background " << bg.index;
            }
        }
    }
    // The lines of the drawing are there: the frame's corners, a junction dot, the emitter
    // arrows (whichever way they point).
    std::u32string all;
    for (int t = 0; t < c.rows; ++t) {
        for (int column = 0; column < 80; ++column) {
            all += at(t, column);
        }
    }
    const std::u32string marks = c.symbols == Symbols::Unicode   ? U"┌┐└┘●◣◢"
                                 : c.symbols == Symbols::Console ? U"┌┐└┘•◄►"
                                                                 : U"+*<>";
    for (char32_t m : marks) {
        EXPECT_NE(all.find(m), std::u32string::npos) << utf8(m) << ":\n" << p.screenText();
    }
    // In 24-bit colour the labels have their exact colours.
    if (c.exactColours) {
        auto fg = vt.foreground(promptRow, 24);
        EXPECT_EQ((Rgb{fg.r, fg.g, fg.b}), canvas.palette[canvas.glyph(28, 25).fg]);
    }

    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalCellPicture,
    ::testing::Values(
        CellCase{"plainXterm", {"TERM=xterm"}, 24, Symbols::Unicode, false, true},
        CellCase{"truecolor",
                 {"TERM=xterm-256color", "COLORTERM=truecolor"},
                 24,
                 Symbols::Unicode,
                 true,
                 false},
        CellCase{"linuxConsole", {"TERM=linux"}, 25, Symbols::Console, false, true},
        CellCase{"insideTmux",
                 {"TERM=tmux-256color", "TMUX=default,1,0"},
                 23,
                 Symbols::Unicode,
                 false,
                 false},
        CellCase{"notUtf8", {"TERM=xterm-256color", "LANG=C"}, 24, Symbols::Ascii, false, false},
        CellCase{"fullHeight",
                 {"TERM=xterm-256color", "COLORTERM=truecolor"},
                 30,
                 Symbols::Unicode,
                 true,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// What a program wrote, without its title requests (OSC 2 ... ST): the design's verdict and the
// answers nearby reach the title while the canvas stands.
std::string withoutTitles(std::string out) {
    for (std::size_t at; (at = out.find("\x1b]2;")) != std::string::npos;) {
        const std::size_t end = out.find("\x1b\\", at);
        out.erase(at, end == std::string::npos ? std::string::npos : end + 2 - at);
    }
    return out;
}

TEST(TerminalCellPicture, TheSameDiffingAsTheTextScreen) {
    PtyProgram p(program, terminal(30, 80, {"TERM=xterm-256color", "COLORTERM=truecolor"}));
    runDesign(p);
    ASSERT_TRUE(p.waitForText(repeatPrompt)) << p.screenText();
    p.pump(200ms);
    std::size_t before = withoutTitles(p.output()).size();
    // Polling for Y or N presents the unchanged canvas again and again: nothing is sent.
    p.pump(500ms);
    EXPECT_EQ(withoutTitles(p.output()).size(), before);
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

TEST(TerminalCellPicture, InsideAMultiplexerNothingIsAsked) {
    PtyProgram::Options o = terminal(30, 80, {"TERM=screen-256color"});
    o.answers = PtyProgram::Options::Answers{};
    PtyProgram p(program, o);
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    EXPECT_EQ(p.deviceAttributeQueries(), 0);
    EXPECT_EQ(p.output().find("\x1b_G"), std::string::npos);
}

// ---- Pixels --------------------------------------------------------------------------------

TEST(TerminalPixels, TheSixelImageDecodesToTheCanvas) {
    if (!haveImageMagick()) {
        GTEST_SKIP() << "ImageMagick's convert is needed to decode sixels";
    }
    // 31 rows: the picture at its own size and the last row free.
    PtyProgram p(program, sixelTerminal(31, 80));
    runDesign(p);
    ASSERT_TRUE(p.waitFor([&] { return !sixels(p.output()).empty(); })) << p.screenText();
    p.pump(300ms);
    std::vector<std::string> sent = sixels(p.output());
    ASSERT_EQ(sent.size(), 1u) << "one image for the picture, not one per drawing operation";
    EXPECT_EQ(p.deviceAttributeQueries(), 1);

    RgbPicture picture = decodeSixel(sent[0]);
    ASSERT_EQ(picture.width, CanvasWidth);
    ASSERT_EQ(picture.height, CanvasHeight);
    const Frame& canvas = expectedCanvas();
    int wrong = 0;
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < CanvasWidth; ++x) {
            if (!near(picture.at(x, y), canvas.palette[canvas.pixel(x, y)]) && ++wrong < 5) {
                Rgb got = picture.at(x, y);
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << int(got.r) << ","
                              << int(got.g) << "," << int(got.b) << ", not colour "
                              << int(canvas.pixel(x, y));
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    // It stands where the text screen stands: the top left cell.
    std::size_t image = p.output().find(sent[0]);
    EXPECT_NE(p.output().rfind("\x1b[1;1H", image), std::string::npos);

    // Back to the form: the picture goes (the screen is cleared before the form is drawn).
    p.type("y");
    ASSERT_TRUE(p.waitForText(formQuestion)) << p.screenText();
    std::string after = p.output().substr(image + sent[0].size());
    EXPECT_NE(after.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(sixels(after).size(), 0u);
    p.type("Q\r");
    EXPECT_EQ(p.waitForExit(), 0);
}

// Designs typed ahead are each drawn in full on the canvas, but no picture of them is encoded
// or sent: only the last, for which the program waits, is seen.
TEST(TerminalPixels, DesignsTypedAheadSendNoPictureBeforeTheLast) {
    PtyProgram p(program, sixelTerminal(31, 80));
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    constexpr int designs = 200;
    // In pieces that the terminal's input buffer takes whole, each ending after a "y": where
    // the program catches up, it waits at the form, never at a finished design.
    p.type("\r");
    for (int i = 0; i < designs; i += 25) {
        std::string keys;
        for (int j = i; j < std::min(designs, i + 25); ++j) {
            keys += std::string(designKeys) + (j + 1 < designs ? "y" : "");
        }
        p.type(keys);
        p.pump(10ms);
    }
    ASSERT_TRUE(p.waitFor([&] { return !sixels(p.output()).empty(); }, 60s)) << p.screenText();
    p.pump(300ms);
    EXPECT_EQ(sixels(p.output()).size(), 1u);
    // "COMPUTING VALUES" went out before the picture replaced it.
    std::size_t image = p.output().find(sixels(p.output()).front());
    EXPECT_NE(p.output().rfind("COMPUTING", image), std::string::npos);
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

// The canvas shrunk to width x height by the definition of an area average, in floating
// point: each pixel the mean of the canvas pixels under its rectangle, each weighted by the
// part of it that the rectangle covers.
RgbPicture areaAverage(const IndexedImage& source, int width, int height) {
    RgbPicture out{width, height, std::vector<Rgb>(static_cast<std::size_t>(width * height))};
    const double sx = double(source.width) / width;
    const double sy = double(source.height) / height;
    for (int y = 0; y < height; ++y) {
        const double y0 = y * sy, y1 = (y + 1) * sy;
        for (int x = 0; x < width; ++x) {
            const double x0 = x * sx, x1 = (x + 1) * sx;
            double sum[3] = {0, 0, 0};
            for (int j = int(y0); j < source.height && j < y1; ++j) {
                const double wy = std::min(y1, j + 1.0) - std::max(y0, double(j));
                for (int i = int(x0); i < source.width && i < x1; ++i) {
                    const double w = wy * (std::min(x1, i + 1.0) - std::max(x0, double(i)));
                    const Rgb c = source.colour(i, j);
                    sum[0] += w * c.r;
                    sum[1] += w * c.g;
                    sum[2] += w * c.b;
                }
            }
            const double area = sx * sy;
            out.pixels[static_cast<std::size_t>(y * width + x)] = {
                static_cast<std::uint8_t>(std::lround(sum[0] / area)),
                static_cast<std::uint8_t>(std::lround(sum[1] / area)),
                static_cast<std::uint8_t>(std::lround(sum[2] / area))};
        }
    }
    return out;
}

RgbPicture areaAverage(const Frame& canvas, int width, int height) {
    return areaAverage(renderFrame(canvas), width, height);
}

// How far the picture, from (x, y) of what was decoded, is from what it should be: the mean
// and the largest difference of a colour channel.
struct Difference {
    double mean = 0;
    int largest = 0;
};

Difference difference(const RgbPicture& decoded, int x, int y, const RgbPicture& expected) {
    Difference d;
    double sum = 0;
    for (int row = 0; row < expected.height; ++row) {
        for (int column = 0; column < expected.width; ++column) {
            Rgb a = decoded.at(x + column, y + row);
            Rgb b = expected.at(column, row);
            for (int c : {std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) {
                sum += c;
                d.largest = std::max(d.largest, c);
            }
        }
    }
    d.mean = sum / (3.0 * expected.width * expected.height);
    return d;
}

// A terminal smaller than the canvas needs: the picture it gets, where it stands in what is
// sent, and whether sixel display mode is used for it.
struct SmallerCase {
    const char* name;
    PictureMode mode;
    int rows, columns;
    CellSize cell;
    std::string version; // the answer to XTVERSION
    int width, height;   // the picture
    int x, y;            // where it stands in the image sent
    bool displayMode;
};

std::ostream& operator<<(std::ostream& os, const SmallerCase& c) {
    return os << c.name;
}

class SmallerTerminal : public ::testing::TestWithParam<SmallerCase> {};

TEST_P(SmallerTerminal, ThePictureIsTheAreaAverageOfTheCanvas) {
    const SmallerCase& c = GetParam();
    if (c.mode == PictureMode::Sixel && !haveImageMagick()) {
        GTEST_SKIP() << "ImageMagick's convert is needed to decode sixels";
    }
    PtyProgram p(program, c.mode == PictureMode::Sixel
                              ? sixelTerminal(c.rows, c.columns, c.cell, c.version)
                              : kittyTerminal(c.rows, c.columns, c.cell));
    runDesign(p);
    RgbPicture picture;
    if (c.mode == PictureMode::Sixel) {
        ASSERT_TRUE(p.waitFor([&] { return !sixels(p.output()).empty(); })) << p.screenText();
        p.pump(100ms);
        std::string sent = sixels(p.output()).back();
        std::size_t at = p.output().rfind(sent);
        EXPECT_EQ(p.output().compare(at - 6, 6, "\x1b[?80h") == 0, c.displayMode);
        EXPECT_EQ(p.output().compare(at + sent.size(), 6, "\x1b[?80l") == 0, c.displayMode);
        picture = decodeSixel(sent);
    } else {
        ASSERT_TRUE(p.waitFor([&] { return !kittyPictures(p.output()).empty(); }))
            << p.screenText();
        p.pump(100ms);
        RgbImage image = decodePngColours(kittyPictures(p.output()).back());
        picture = {image.width, image.height, image.pixels};
    }
    ASSERT_GE(picture.width, c.x + c.width);
    ASSERT_GE(picture.height, c.y + c.height);
    EXPECT_LT(picture.width, c.x + c.width + c.cell.width) << "no more than the last cell";
    Difference d = difference(picture, c.x, c.y, areaAverage(expectedCanvas(), c.width, c.height));
    EXPECT_LT(d.mean, 4.0);
    EXPECT_LE(d.largest, 48);
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, SmallerTerminal,
    ::testing::Values(
        // Without display mode the sixel keeps the last row free: 28 rows of 16 pixels.
        SmallerCase{"SixelEightyByTwentyNine",
                    PictureMode::Sixel,
                    29,
                    80,
                    {8, 16},
                    "",
                    592,
                    444,
                    0,
                    0,
                    false},
        // foot honours display mode: all 29 rows, from the top left corner.
        SmallerCase{"SixelEightyByTwentyNineDisplayMode",
                    PictureMode::Sixel,
                    29,
                    80,
                    {8, 16},
                    "\x1bP>|foot(1.13.1)\x1b\\",
                    616,
                    462,
                    8,
                    0,
                    true},
        SmallerCase{"SixelNinetyByThirtyOfSevenByFourteen",
                    PictureMode::Sixel,
                    30,
                    90,
                    {7, 14},
                    "",
                    536,
                    402,
                    0,
                    0,
                    false},
        SmallerCase{"SixelNinetyByThirtyOfSevenByFourteenFoot",
                    PictureMode::Sixel,
                    30,
                    90,
                    {7, 14},
                    "\x1bP>|foot(1.13.1)\x1b\\",
                    560,
                    420,
                    35,
                    0,
                    true},
        // xterm shows a sixel's first rows in its last row, even in display mode: the last
        // row stays free.
        SmallerCase{"SixelXterm",
                    PictureMode::Sixel,
                    29,
                    80,
                    {8, 16},
                    "\x1bP>|XTerm(379)\x1b\\",
                    592,
                    444,
                    0,
                    0,
                    false},
        SmallerCase{"KittyEightyByTwentyNine",
                    PictureMode::Kitty,
                    29,
                    80,
                    {8, 16},
                    "",
                    616,
                    462,
                    0,
                    0,
                    false},
        SmallerCase{"KittyNinetyByThirtyOfSevenByFourteen",
                    PictureMode::Kitty,
                    30,
                    90,
                    {7, 14},
                    "",
                    560,
                    420,
                    0,
                    0,
                    false}),
    [](const ::testing::TestParamInfo<SmallerCase>& info) { return info.param.name; });

TEST(TerminalPixels, EightyByThirtyCellsOfEightBySixteenShowTheCanvasPixelForPixel) {
    if (!haveImageMagick()) {
        GTEST_SKIP() << "ImageMagick's convert is needed to decode sixels";
    }
    const Frame& canvas = expectedCanvas();
    {
        // Sixel in display mode: the last row may be used.
        PtyProgram p(program, sixelTerminal(30, 80, {8, 16}, "\x1bP>|foot(1.13.1)\x1b\\"));
        runDesign(p);
        ASSERT_TRUE(p.waitFor([&] { return !sixels(p.output()).empty(); })) << p.screenText();
        p.pump(100ms);
        EXPECT_EQ(p.output().find("\x1b[8;31;80t"), std::string::npos) << "no need to grow";
        std::string sent = sixels(p.output()).back();
        std::size_t at = p.output().rfind(sent);
        EXPECT_EQ(p.output().compare(at - 6, 6, "\x1b[?80h"), 0);
        EXPECT_EQ(p.output().compare(at + sent.size(), 6, "\x1b[?80l"), 0);
        RgbPicture picture = decodeSixel(sent);
        ASSERT_EQ(picture.width, CanvasWidth);
        ASSERT_EQ(picture.height, CanvasHeight);
        int wrong = 0;
        for (int y = 0; y < CanvasHeight; ++y) {
            for (int x = 0; x < CanvasWidth; ++x) {
                wrong += near(picture.at(x, y), canvas.palette[canvas.pixel(x, y)]) ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
        p.type("n");
        EXPECT_EQ(p.waitForExit(), 0);
    }
    {
        // kitty: placed without moving the cursor.
        PtyProgram p(program, kittyTerminal(30, 80));
        runDesign(p);
        ASSERT_TRUE(p.waitFor([&] { return !kittyPictures(p.output()).empty(); }));
        EXPECT_NE(p.output().find("a=T,f=100,q=2,C=1,"), std::string::npos);
        IndexedImage image = decodePng(kittyPictures(p.output()).back());
        ASSERT_EQ(image.width, CanvasWidth);
        ASSERT_EQ(image.height, CanvasHeight);
        int wrong = 0;
        for (int y = 0; y < CanvasHeight; ++y) {
            for (int x = 0; x < CanvasWidth; ++x) {
                wrong += image.colour(x, y) == canvas.palette[canvas.pixel(x, y)] ? 0 : 1;
            }
        }
        EXPECT_EQ(wrong, 0);
        p.type("n");
        EXPECT_EQ(p.waitForExit(), 0);
    }
}

TEST(TerminalPixels, InASmallerTerminalThePictureIsScaledDownAndTheTerminalAskedToGrow) {
    if (!haveImageMagick()) {
        GTEST_SKIP() << "ImageMagick's convert is needed to decode sixels";
    }
    PtyProgram p(program, sixelTerminal(25, 80));
    runDesign(p);
    ASSERT_TRUE(p.waitFor([&] { return !sixels(p.output()).empty(); })) << p.screenText();
    p.pump(100ms);
    EXPECT_NE(p.output().find("\x1b[8;31;80t"), std::string::npos) << "asks to grow";
    // 24 rows of 16 pixels hold 384 pixels: 512 x 384, the area average of the canvas.
    RgbPicture picture = decodeSixel(sixels(p.output()).back());
    EXPECT_EQ(picture.width, 512);
    EXPECT_EQ(picture.height, 384);
    Difference d = difference(picture, 0, 0, areaAverage(expectedCanvas(), 512, 384));
    EXPECT_LT(d.mean, 4.0);
    EXPECT_LE(d.largest, 48);
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

// The size a sixel gives in its raster attributes ("1;1;width;height).
PixelSize sixelSize(const std::string& sixel) {
    PixelSize size;
    std::size_t at = sixel.find("\"1;1;");
    if (at != std::string::npos &&
        std::sscanf(sixel.c_str() + at + 5, "%d;%d", &size.width, &size.height) != 2) {
        size = {};
    }
    return size;
}

// The sizes of the pictures sent, in order.
std::vector<PixelSize> pictureSizes(PictureMode mode, const std::string& output) {
    std::vector<PixelSize> sizes;
    if (mode == PictureMode::Sixel) {
        for (const std::string& s : sixels(output)) {
            sizes.push_back(sixelSize(s));
        }
    } else {
        for (const std::vector<std::uint8_t>& png : kittyPictures(output)) {
            RgbImage image = decodePngColours(png);
            sizes.push_back({image.width, image.height});
        }
    }
    return sizes;
}

// kitty's default window, 640 x 400 pixels in 71 x 22 cells of 9 x 18: too small for the text
// screen's cells, so the text screen is shown as the picture a window draws of it (640 x 400,
// area-averaged to 632 x 395), redrawn as it changes, and the whole program runs there, from the
// title to the schematic, with no notice.
TEST(TerminalPixels, KittysDefaultWindowRunsTheWholeProgramInPictures) {
    PtyProgram p(program, kittyTerminal(22, 71, {9, 18}));
    ASSERT_TRUE(p.waitFor([&] { return !kittyPictures(p.output()).empty(); })) << p.output();
    p.pump(100ms);
    MemoryHost host;
    try {
        runProgram(host, MOLVERAN_TEST_DATA_DIR);
    } catch (const ScriptEnded&) {
        // The title waits for ENTER.
    }
    {
        RgbImage title = decodePngColours(kittyPictures(p.output()).back());
        ASSERT_EQ(title.width, 632);
        ASSERT_EQ(title.height, 395);
        Difference d = difference({title.width, title.height, title.pixels}, 0, 0,
                                  areaAverage(renderFrame(host.lastFrame()), 632, 395));
        EXPECT_LT(d.mean, 1.0);
        EXPECT_LE(d.largest, 2);
    }
    const std::size_t titlePictures = kittyPictures(p.output()).size();
    p.type("\r");
    ASSERT_TRUE(p.waitFor([&] { return kittyPictures(p.output()).size() > titlePictures; }));
    p.type(designKeys);
    ASSERT_TRUE(p.waitFor([&] {
        const std::vector<PixelSize> sizes = pictureSizes(PictureMode::Kitty, p.output());
        return !sizes.empty() && sizes.back() == PixelSize{528, 396};
    })) << "the canvas at 4:3";
    for (const PixelSize& size : pictureSizes(PictureMode::Kitty, p.output())) {
        EXPECT_TRUE(size == (PixelSize{632, 395}) || size == (PixelSize{528, 396}));
    }
    EXPECT_EQ(p.output().find("too small"), std::string::npos);
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

// Grown large enough for the text screen's cells, the terminal shows them at once, the picture
// taken away; made smaller again, it shows the picture again.
TEST(TerminalPixels, TheTextScreensCellsTakeOverAsSoonAsTheyFit) {
    PtyProgram p(program, kittyTerminal(22, 71, {9, 18}));
    ASSERT_TRUE(p.waitFor([&] { return !kittyPictures(p.output()).empty(); })) << p.output();
    p.resize(24, 80, 720, 432);
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    EXPECT_NE(p.output().find("\x1b_Ga=d,d=I,q=2,i=1\x1b\\"), std::string::npos) << "deleted";
    p.type("\r");
    ASSERT_TRUE(p.waitForText(formQuestion)) << p.screenText();
    const std::size_t pictures = kittyPictures(p.output()).size();
    p.resize(22, 71, 639, 396);
    ASSERT_TRUE(p.waitFor([&] { return kittyPictures(p.output()).size() > pictures; }));
    p.type("q\r");
    EXPECT_EQ(p.waitForExit(), 0);
}

// A terminal that shows pixels, made smaller at the repeat prompt: down to half the canvas's
// size (where its text still reads) the picture is scaled into the room there is; below that,
// and where no picture fits at all, the notice stands, naming the sizes and how to leave, and
// keys wait until the picture is seen again. Where the window's pixels give no believable cell
// size, the canvas is the cell picture, or that picture's notice.
enum class Shown { Notice, Pixels, CellPicture };

struct TooSmallCase {
    const char* name;
    PictureMode mode;
    int rows, columns;
    // The window's pixels after the resize; nullopt: the same cells, fewer of them.
    std::optional<PixelSize> window;
    Shown shown;
    // For Notice: lines (or parts of them) it shows; for Pixels: the picture's size.
    std::vector<std::string> lines;
    PixelSize picture;
};

std::ostream& operator<<(std::ostream& os, const TooSmallCase& c) {
    return os << c.name;
}

class TooSmallForAPicture : public ::testing::TestWithParam<TooSmallCase> {};

TEST_P(TooSmallForAPicture, ShowsTheNoticeNotABlankScreen) {
    const TooSmallCase& c = GetParam();
    // At first large enough for the canvas at its own size.
    const int rows = c.mode == PictureMode::Sixel ? 31 : 30;
    PtyProgram::Options options =
        c.mode == PictureMode::Sixel ? sixelTerminal(rows, 80) : kittyTerminal(rows, 80);
    const PixelSize large{options.pixelWidth, options.pixelHeight};
    PtyProgram p(program, options);
    runDesign(p);
    ASSERT_TRUE(p.waitFor([&] { return pictureSizes(c.mode, p.output()).size() == 1; }))
        << p.screenText();
    p.pump(100ms);
    const std::size_t before = p.output().size();
    if (c.window) {
        p.resize(c.rows, c.columns, c.window->width, c.window->height);
    } else {
        p.resize(c.rows, c.columns);
    }
    switch (c.shown) {
    case Shown::Notice:
        ASSERT_TRUE(p.waitFor([&] {
            return std::all_of(c.lines.begin(), c.lines.end(),
                               [&](const std::string& line) { return p.shows(line); });
        })) << p.screenText();
        p.pump(100ms);
        EXPECT_EQ(pictureSizes(c.mode, p.output().substr(before)).size(), 0u)
            << "a picture under the notice";
        break;
    case Shown::Pixels: {
        ASSERT_TRUE(p.waitFor([&] { return pictureSizes(c.mode, p.output()).size() == 2; }))
            << p.screenText();
        EXPECT_EQ(pictureSizes(c.mode, p.output()).back(), c.picture);
        EXPECT_FALSE(p.shows("too small")) << p.screenText();
        p.type("n");
        EXPECT_EQ(p.waitForExit(), 0);
        return;
    }
    case Shown::CellPicture:
        ASSERT_TRUE(p.waitForText(repeatPrompt)) << p.screenText();
        EXPECT_TRUE(p.shows("2N5089")) << p.screenText();
        EXPECT_EQ(pictureSizes(c.mode, p.output().substr(before)).size(), 0u);
        p.type("n");
        EXPECT_EQ(p.waitForExit(), 0);
        return;
    }
    // The N typed while the notice stands waits until the picture is seen again.
    p.type("n");
    p.pump(300ms);
    EXPECT_FALSE(p.waitForExit(0ms)) << "the key acted unseen";
    p.resize(rows, 80, large.width, large.height);
    ASSERT_TRUE(p.waitFor([&] { return pictureSizes(c.mode, p.output()).size() == 2; }))
        << p.screenText();
    EXPECT_EQ(pictureSizes(c.mode, p.output()).back(), (PixelSize{CanvasWidth, CanvasHeight}));
    EXPECT_EQ(p.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TooSmallForAPicture,
    ::testing::Values(
        // 80 x 2 and 3 x 3 cells hold no picture whose text reads, 10 x 30 none at all.
        TooSmallCase{"SixelEightyByTwo",
                     PictureMode::Sixel,
                     2,
                     80,
                     std::nullopt,
                     Shown::Notice,
                     {"The terminal is too small: 80 x 2. The schematic needs 40 x 16.",
                      "Enlarge the window to 40 x 16 or more. Ctrl+C leaves."},
                     {}},
        TooSmallCase{"KittyEightyByTwo",
                     PictureMode::Kitty,
                     2,
                     80,
                     std::nullopt,
                     Shown::Notice,
                     {"The terminal is too small: 80 x 2. The schematic needs 40 x 15.",
                      "Enlarge the window to 40 x 15 or more. Ctrl+C leaves."},
                     {}},
        TooSmallCase{"SixelTenByThirty",
                     PictureMode::Sixel,
                     30,
                     10,
                     std::nullopt,
                     Shown::Notice,
                     {"The", "terminal", "is too", "small:", "10 x 30.", "The", "schematic",
                      "needs", "40 x 16.", "Ctrl+C", "leaves."},
                     {}},
        TooSmallCase{"KittyTenByThirty",
                     PictureMode::Kitty,
                     30,
                     10,
                     std::nullopt,
                     Shown::Notice,
                     {"10 x 30.", "40 x 15.", "80 x 30.", "Ctrl+C", "leaves."},
                     {}},
        TooSmallCase{"SixelThreeByThree",
                     PictureMode::Sixel,
                     3,
                     3,
                     std::nullopt,
                     Shown::Notice,
                     {"Ctr\nl+C\nlea\n"},
                     {}},
        TooSmallCase{
            "KittyOneByOne", PictureMode::Kitty, 1, 1, std::nullopt, Shown::Notice, {"C\n"}, {}},
        TooSmallCase{"KittyFourteenByOne",
                     PictureMode::Kitty,
                     1,
                     14,
                     std::nullopt,
                     Shown::Notice,
                     {"Ctrl+C leaves."},
                     {}},
        // Half the canvas: the smallest picture shown, a row more for a sixel that keeps the
        // last row free.
        TooSmallCase{"SixelEightyByFifteen",
                     PictureMode::Sixel,
                     15,
                     80,
                     std::nullopt,
                     Shown::Notice,
                     {"The terminal is too small: 80 x 15.", "The schematic needs 40 x 16.",
                      "Ctrl+C leaves."},
                     {}},
        TooSmallCase{"SixelEightyBySixteen",
                     PictureMode::Sixel,
                     16,
                     80,
                     std::nullopt,
                     Shown::Pixels,
                     {},
                     {320, 240}},
        TooSmallCase{"KittyEightyByFifteen",
                     PictureMode::Kitty,
                     15,
                     80,
                     std::nullopt,
                     Shown::Pixels,
                     {},
                     {320, 240}},
        TooSmallCase{"KittyFortyByFifteen",
                     PictureMode::Kitty,
                     15,
                     40,
                     std::nullopt,
                     Shown::Pixels,
                     {},
                     {320, 240}},
        TooSmallCase{"KittyThirtyNineByFifteen",
                     PictureMode::Kitty,
                     15,
                     39,
                     std::nullopt,
                     Shown::Notice,
                     {"The schematic needs", "40 x 15.", "Ctrl+C leaves."},
                     {}},
        // A window of fewer pixels than cells gives no cell size: without the terminal's own
        // answer, the canvas is the cell picture, or its notice where that does not fit.
        TooSmallCase{"SixelWindowOfFewerPixelsThanCells",
                     PictureMode::Sixel,
                     31,
                     80,
                     PixelSize{40, 20},
                     Shown::CellPicture,
                     {},
                     {}},
        TooSmallCase{"SixelSmallWindowOfFewerPixelsThanCells",
                     PictureMode::Sixel,
                     20,
                     80,
                     PixelSize{40, 20},
                     Shown::Notice,
                     {"The terminal is too small: 80 x 20.", "The schematic needs 80 x 22.",
                      "Ctrl+C leaves."},
                     {}},
        // The terminal's own cell size outranks the window's pixels.
        TooSmallCase{"KittyWindowOfFewerPixelsThanCells",
                     PictureMode::Kitty,
                     15,
                     80,
                     PixelSize{40, 20},
                     Shown::Pixels,
                     {},
                     {320, 240}}),
    [](const ::testing::TestParamInfo<TooSmallCase>& info) { return info.param.name; });

TEST(TerminalPixels, TheKittyImageIsTheCanvasAsACompressedPng) {
    PtyProgram p(program, kittyTerminal(30, 80));
    runDesign(p);
    ASSERT_TRUE(p.waitFor([&] { return !kittyPictures(p.output()).empty(); })) << p.screenText();
    p.pump(300ms);
    auto pictures = kittyPictures(p.output());
    ASSERT_EQ(pictures.size(), 1u) << "one image for the picture, not one per drawing operation";

    IndexedImage image = decodePng(pictures[0]);
    ASSERT_EQ(image.width, CanvasWidth);
    ASSERT_EQ(image.height, CanvasHeight);
    const Frame& canvas = expectedCanvas();
    for (int y = 0; y < CanvasHeight; ++y) {
        for (int x = 0; x < CanvasWidth; ++x) {
            ASSERT_EQ(image.colour(x, y), canvas.palette[canvas.pixel(x, y)]) << x << "," << y;
        }
    }
    // The whole frame, escapes and base64 included, is small.
    std::size_t first = p.output().find("\x1b_Ga=T");
    std::size_t last = p.output().find("m=0;", first);
    ASSERT_NE(last, std::string::npos);
    std::size_t end = p.output().find("\x1b\\", last);
    EXPECT_LT(end - first, 20u * 1024u);

    // Back to the form: the image is deleted.
    p.type("y");
    ASSERT_TRUE(p.waitForText(formQuestion)) << p.screenText();
    EXPECT_NE(p.output().find("\x1b_Ga=d,d=I,q=2,i=1\x1b\\", end), std::string::npos);

    // A second design replaces nothing left over, and quitting from it deletes it too.
    p.type(designKeys);
    ASSERT_TRUE(p.waitFor([&] { return kittyPictures(p.output()).size() == 2; }));
    std::size_t second = p.output().rfind("\x1b_Ga=T");
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
    EXPECT_NE(p.output().find("\x1b_Ga=d,d=I,q=2,i=1\x1b\\", second), std::string::npos);
}

TEST(TerminalPixels, SuspendTakesTheKittyImageAwayAndResumeShowsItAgain) {
    PtyProgram p(program, kittyTerminal(30, 80));
    runDesign(p);
    ASSERT_TRUE(p.waitFor([&] { return kittyPictures(p.output()).size() == 1; }));
    std::size_t shown = p.output().size();
    p.type("\x1a");
    ASSERT_TRUE(p.waitFor([&] { return p.stopped(); })) << "not stopped";
    p.pump(50ms);
    EXPECT_NE(p.output().find("\x1b_Ga=d,d=I,q=2,i=1\x1b\\", shown), std::string::npos);
    p.resume();
    ASSERT_TRUE(p.waitFor([&] { return kittyPictures(p.output()).size() >= 2; }));
    // Once: the continuation of its own Ctrl+Z is no reason to send the picture again.
    p.pump(300ms);
    EXPECT_EQ(kittyPictures(p.output()).size(), 2u);
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

TEST(TerminalPixels, AResizeThatKeepsTheSizeSendsNothingAgain) {
    PtyProgram p(program, kittyTerminal(30, 80));
    runDesign(p);
    ASSERT_TRUE(p.waitFor([&] { return kittyPictures(p.output()).size() == 1; }));
    p.pump(100ms);
    const std::size_t before = p.output().size();
    for (int i = 0; i < 20; ++i) {
        p.signal(SIGWINCH);
    }
    p.pump(300ms);
    EXPECT_EQ(p.output().size(), before) << "the same size drew the screen again";
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

TEST(TerminalPixels, AResizedTerminalGetsThePictureAgainInItsNewPlace) {
    PtyProgram p(program, kittyTerminal(30, 80));
    runDesign(p);
    ASSERT_TRUE(p.waitFor([&] { return kittyPictures(p.output()).size() == 1; }));
    std::size_t before = p.output().size();
    p.resize(40, 100);
    ASSERT_TRUE(p.waitFor([&] { return kittyPictures(p.output()).size() == 2; }));
    std::string after = p.output().substr(before);
    // Centred anew: rows 6 to 35, columns 11 to 90.
    std::size_t image = after.find("\x1b_Ga=T");
    ASSERT_NE(image, std::string::npos);
    EXPECT_NE(after.rfind("\x1b[6;11H", image), std::string::npos);
    EXPECT_NE(after.rfind("\x1b[2J", image), std::string::npos);
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

TEST(TerminalPixels, ACrashStillTakesTheKittyImageAway) {
    for (char end : {'c', 'a'}) {
        PtyProgram p(probe, kittyTerminal(30, 80));
        ASSERT_TRUE(p.waitForText("PROBE")) << p.screenText();
        p.type("g");
        ASSERT_TRUE(p.waitFor([&] { return kittyPictures(p.output()).size() == 1; }));
        std::size_t shown = p.output().size();
        p.type(std::string(1, end));
        ASSERT_TRUE(p.waitForExit());
        EXPECT_NE(p.output().find("\x1b_Ga=d,d=I,q=2,i=1\x1b\\", shown), std::string::npos)
            << "after " << end;
        EXPECT_FALSE(p.screen().altScreen());
    }
}

TEST(TerminalPixels, APictureModeChosenOnTheCommandLineOutranksWhatTheTerminalSays) {
    {
        // A sixel terminal told to show cells.
        PtyProgram::Options o = sixelTerminal(31, 80);
        o.arguments = {"--picture=cells"};
        PtyProgram p(program, o);
        runDesign(p);
        ASSERT_TRUE(p.waitForText(repeatPrompt)) << p.screenText();
        p.pump(100ms);
        EXPECT_TRUE(sixels(p.output()).empty());
        EXPECT_NE(p.screenText().find("2N5089"), std::string::npos);
        p.type("n");
        EXPECT_EQ(p.waitForExit(), 0);
    }
    {
        // A terminal that says nothing of images, and no cell size: kitty with cells of 8 x 16.
        PtyProgram::Options o = terminal(30, 80, {"TERM=xterm-256color"});
        o.arguments = {"--picture=kitty"};
        PtyProgram p(program, o);
        runDesign(p);
        ASSERT_TRUE(p.waitFor([&] { return !kittyPictures(p.output()).empty(); }))
            << p.screenText();
        IndexedImage image = decodePng(kittyPictures(p.output()).back());
        EXPECT_EQ(image.width, CanvasWidth);
        EXPECT_EQ(image.height, CanvasHeight);
        p.type("n");
        EXPECT_EQ(p.waitForExit(), 0);
    }
}

TEST(TerminalPixels, TheTerminalsOwnAnswerOutranksItsEnvironment) {
    // A kitty environment inherited by a terminal that answers DA1 without the kitty answer
    // and without sixel: cells.
    PtyProgram::Options o = terminal(30, 80, {"TERM=xterm-kitty"});
    o.answers = PtyProgram::Options::Answers{
        "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "", "\x1b[6;16;8t", 0ms, "", ""};
    PtyProgram p(program, o);
    runDesign(p);
    ASSERT_TRUE(p.waitForText(repeatPrompt)) << p.screenText();
    EXPECT_TRUE(kittyPictures(p.output()).empty());
    EXPECT_TRUE(sixels(p.output()).empty());
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

// ---- The queries at start ------------------------------------------------------------------

struct AnswerCase {
    const char* name;
    std::chrono::milliseconds delay;
};

std::ostream& operator<<(std::ostream& os, const AnswerCase& c) {
    return os << c.name;
}

class TerminalAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(TerminalAnswers, NeverShowUpAsTypedText) {
    PtyProgram::Options o = kittyTerminal(25, 80);
    o.answers->delay = GetParam().delay;
    PtyProgram p(program, o);
    // Typed at once, while the program still waits for the answers (or before they come).
    p.type("ab");
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    p.type("c");
    p.pump(GetParam().delay + 200ms); // the answers have come by now
    p.type("d");
    auto field = [&] { return p.screen().text(24, 54, 8); };
    ASSERT_TRUE(p.waitFor([&] { return field() == "abcd    "; })) << field();
    p.pump(100ms);
    EXPECT_EQ(field(), "abcd    ");
    EXPECT_EQ(p.screenText().find("OK"), std::string::npos) << p.screenText();
    EXPECT_EQ(p.screenText().find("62;"), std::string::npos) << p.screenText();
    EXPECT_EQ(p.deviceAttributeQueries(), 1);
    // The answers that came late still count: the canvas is shown as a kitty image.
    p.type("\r");
    ASSERT_TRUE(p.waitForText(formQuestion)) << p.screenText();
    p.type(designKeys);
    ASSERT_TRUE(p.waitFor([&] { return !kittyPictures(p.output()).empty(); })) << p.screenText();
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Delays, TerminalAnswers,
                         ::testing::Values(AnswerCase{"atOnce", 0ms},
                                           AnswerCase{"withinTheWait", 120ms},
                                           AnswerCase{"afterTheWait", 700ms}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TerminalAnswers, ATerminalThatNeverAnswersHoldsTheStartBackOnlyBriefly) {
    PtyProgram::Options o = terminal(25, 80, {"TERM=xterm-256color"});
    o.answers = PtyProgram::Options::Answers{"", "", "", 0ms, "", ""};
    auto start = std::chrono::steady_clock::now();
    PtyProgram p(program, o);
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
    p.type("\x03");
    ASSERT_TRUE(p.waitForText("*Break*")) << p.screenText();
}

// The libraries mapped into the program whose names contain `name`.
bool maps(const PtyProgram& p, std::string_view name) {
    std::ifstream in("/proc/" + std::to_string(p.pid()) + "/maps");
    std::string line;
    while (std::getline(in, line)) {
        if (line.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST(TerminalAnswers, ChafaIsLoadedOnlyWhenThePictureNeedsItsTerminalDatabase) {
    // kitty known by its variables alone: the terminal answers nothing.
    PtyProgram::Options o = terminal(30, 80, {"TERM=xterm-kitty"});
    o.pixelWidth = 80 * 8;
    o.pixelHeight = 30 * 16;
    o.answers = PtyProgram::Options::Answers{"", "", "", 0ms, "", ""};
    PtyProgram p(program, o);
    ASSERT_TRUE(p.waitFor([&] { return titleShown(p); })) << p.screenText();
    EXPECT_FALSE(maps(p, "libchafa")) << "the title loaded chafa";
    EXPECT_FALSE(maps(p, "libglib")) << "the title loaded glib";
    runDesign(p);
    ASSERT_TRUE(p.waitFor([&] { return !kittyPictures(p.output()).empty(); }, 5s))
        << p.screenText();
    EXPECT_TRUE(maps(p, "libchafa"));
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

TEST(TerminalAnswers, WhereChafaCannotBeLoadedTheVariablesSayNothing) {
    // A file of chafa's name that is no library comes first on the search path.
    test::TempDirectory libraries("molveran-nochafa");
    libraries.writeBytes("libchafa.so.0", "not a library");
    PtyProgram::Options o =
        terminal(30, 80, {"TERM=xterm-kitty", "LD_LIBRARY_PATH=" + libraries.path().string()});
    o.pixelWidth = 80 * 8;
    o.pixelHeight = 30 * 16;
    o.answers = PtyProgram::Options::Answers{"", "", "", 0ms, "", ""};
    PtyProgram p(program, o);
    runDesign(p);
    ASSERT_TRUE(p.waitForText("2N5089")) << "the cell picture's labels: " << p.screenText();
    ASSERT_TRUE(p.waitForText(repeatPrompt)) << p.screenText();
    EXPECT_TRUE(kittyPictures(p.output()).empty());
    p.type("n");
    EXPECT_EQ(p.waitForExit(), 0);
}

} // namespace
} // namespace molveran
