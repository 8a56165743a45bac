/*
 * Plays written key scripts through the whole program and compares the screen it ends on with
 * golden files. parseKeyScript turns the text into steps, and runSnapshot carries them out and
 * returns the last frame, the exit status if the program ended, and the number of keys not taken.
 * That frame is then turned into an image, plain text or a picture made of character cells. The
 * first tests cover the script language alone, with what it accepts and what it refuses; the later
 * ones depend on it.
 */
#include "Snapshot.h"
#include "KeyScript.h"
#include "platform/image/FrameRenderer.h"
#include "platform/image/PngImage.h"
#include "support/GoldenScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace molveran {
namespace {

// Ends in a slash because file names are appended to it as they are.
const std::string goldenDir = std::string(MOLVERAN_TEST_SOURCE_DIR) + "/../golden/";

// ---- Key scripts ---------------------------------------------------------------------------

TEST(KeyScript, CharactersAndNamedKeys) {
    const Key enter = Key::character(keycode::Enter);
    struct Case {
        const char* script;
        std::vector<ScriptStep> steps;
    };
    // Names in braces are matched without regard to case. A doubled opening brace types one brace,
    // and a closing brace on its own stands for itself, so "{{}" gives two keys. The Greek omega
    // and the ohm sign are different characters in Unicode but both type code 234.
    const Case cases[] = {
        {"", {}},
        {"n9", {Key::character('n'), Key::character('9')}},
        {"{Enter}{enter}{ENTER}", {enter, enter, enter}},
        {"{Esc}{Tab}{Backspace}", {Key::character(27), Key::character(9), Key::character(8)}},
        {"{Up}{Down}{Left}{Right}",
         {Key::extended(72), Key::extended(80), Key::extended(75), Key::extended(77)}},
        {"{Home}{End}{Ins}{Del}{PgUp}{PgDn}",
         {Key::extended(71), Key::extended(79), Key::extended(82), Key::extended(83),
          Key::extended(73), Key::extended(81)}},
        {"{F1}{f10}{F11}{F12}",
         {Key::extended(59), Key::extended(68), Key::extended(133), Key::extended(134)}},
        {"{Break}", {Key::breakKey()}},
        {"a{Wait}b", {Key::character('a'), ScriptWait{}, Key::character('b')}},
        {"{{}", {Key::character('{'), Key::character('}')}},
        {"\u03A9\u2126\u00E9", {Key::character(234), Key::character(234), Key::character(130)}},
        {" ", {Key::character(' ')}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parseKeyScript(c.script), c.steps) << c.script;
    }
}

TEST(KeyScript, RefusesWhatItCannotType) {
    struct Case {
        const char* script;
        const char* message;
    };
    // Positions count bytes from 1: in "ab{Entr}" the brace is byte 3. The messages here are
    // fragments, looked up inside the full text of the error.
    const Case cases[] = {
        {"ab{Entr}", "unknown key {Entr} at byte 3"},
        {"{Enter", "not closed at byte 1"},
        {"{}", "unknown key {}"},
        {"a\nb", "control character at byte 2"},
        {"\t", "control character at byte 1"},
        {"\xFF", "not UTF-8 at byte 1"},
        {"\xC3", "not UTF-8 at byte 1"},
        {"\xC0\xAF", "not UTF-8 at byte 1"},     // an overlong '/'
        {"\xED\xA0\x80", "not UTF-8 at byte 1"}, // a surrogate
        {"x\u20AC", "at byte 2 has no code page 437 code"},
    };
    for (const Case& c : cases) {
        try {
            parseKeyScript(c.script);
            // Reached only when the parser returned without throwing.
            ADD_FAILURE() << c.script << ": accepted";
        } catch (const KeyScriptError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.script << ": " << e.what();
        }
    }
}

// ---- Whole runs ----------------------------------------------------------------------------

SnapshotRun run(const char* script) {
    return runSnapshot(parseKeyScript(script), MOLVERAN_TEST_DATA_DIR);
}

// Compares the picture with a committed PNG, colour by colour; MOLVERAN_UPDATE_GOLDEN=1 writes
// it instead.
void expectGoldenImage(const IndexedImage& actual, const std::string& name) {
    std::string path = goldenDir + name;
    // Only the presence of the variable is tested, so setting it to 0 or to nothing rewrites the
    // files as well. The file is written before it is read, so the comparison below then runs
    // against the new picture.
    if (std::getenv("MOLVERAN_UPDATE_GOLDEN")) {
        writePngFile(path, actual);
    }
    IndexedImage golden = readPngFile(path);
    // The sizes must agree before the loops start, because coordinates of the actual picture are
    // used to index the golden one.
    ASSERT_EQ(golden.width, actual.width) << name;
    ASSERT_EQ(golden.height, actual.height) << name;
    int differing = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            // Colours are compared instead of palette numbers, so a palette stored in another
            // order still matches. The counter moves only on a difference, thanks to the short
            // circuit; the first five are reported one by one and the rest only in the total.
            if (!(golden.colour(x, y) == actual.colour(x, y)) && ++differing <= 5) {
                ADD_FAILURE() << name << ": pixel (" << x << ", " << y << ") differs";
            }
        }
    }
    EXPECT_EQ(differing, 0) << name;
}

void expectGoldenText(const std::string& actual, const std::string& name) {
    std::string path = goldenDir + name;
    if (std::getenv("MOLVERAN_UPDATE_GOLDEN")) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before it is read back below. Binary mode keeps line ends as they are.
        std::ofstream(path, std::ios::binary) << actual;
    }
    EXPECT_EQ(actual, test::readFile(path)) << name;
}

TEST(Snapshot, NpnDesignShowsSchematicAndPartsList) {
    SnapshotRun r = run("{Enter}n{Enter}9{Enter}1000{Enter}5{Enter}");
    // No exit status: the program had not ended when the script ran out, so the frame still shows
    // the finished design.
    EXPECT_EQ(r.exitStatus, std::nullopt);
    EXPECT_EQ(r.keysLeft, 0u);
    ASSERT_EQ(r.frame.mode, DisplayMode::Graphics);
    expectGoldenImage(renderFrame(r.frame), "npn-9v-1khz-5pct.png");
    expectGoldenText(frameText(r.frame), "npn-9v-1khz-5pct.txt");
}

TEST(Snapshot, PnpDesignShowsSchematicAndPartsList) {
    // The supply of a PNP design is typed as a negative voltage.
    SnapshotRun r = run("{Enter}p{Enter}-12{Enter}4700{Enter}10{Enter}");
    EXPECT_EQ(r.exitStatus, std::nullopt);
    ASSERT_EQ(r.frame.mode, DisplayMode::Graphics);
    expectGoldenImage(renderFrame(r.frame), "pnp-12v-4k7hz-10pct.png");
    expectGoldenText(frameText(r.frame), "pnp-12v-4k7hz-10pct.txt");
}

// The cell pictures a terminal without pictures shows of both designs: as plain xterm opens
// (80 x 24, rows that only continue others left out) and whole (80 x 30), in Unicode and in the
// Linux console's code page 437.
TEST(Snapshot, CellPicturesOfBothDesignsReadAsGoldenText) {
    struct Design {
        const char* script;
        const char* name;
    };
    const Design designs[] = {
        {"{Enter}n{Enter}9{Enter}1000{Enter}5{Enter}", "npn-9v-1khz-5pct"},
        {"{Enter}p{Enter}-12{Enter}4700{Enter}10{Enter}", "pnp-12v-4k7hz-10pct"},
    };
    for (const Design& d : designs) {
        SnapshotRun r = run(d.script);
        ASSERT_EQ(r.frame.mode, DisplayMode::Graphics);
        for (int rows : {24, 30}) {
            // Two heights by two symbol sets make four golden files for a design, with names such
            // as "npn-9v-1khz-5pct.cells-24-unicode.txt".
            for (auto [set, setName] : {std::pair{SymbolSet::Unicode, "unicode"},
                                        std::pair{SymbolSet::Cp437, "console"}}) {
                expectGoldenText(cellPictureText(r.frame, rows, set),
                                 std::string(d.name) + ".cells-" + std::to_string(rows) + "-" +
                                     setName + ".txt");
            }
        }
    }
}

TEST(Snapshot, TextScreenIsDrawnAt640By400WithItsCursor) {
    SnapshotRun r = run("{Enter}");
    ASSERT_EQ(r.frame.mode, DisplayMode::Text);
    ASSERT_TRUE(r.frame.cursor.visible);
    IndexedImage image = renderFrame(r.frame);
    // 80 columns of 8 pixels and 25 rows of 16.
    EXPECT_EQ(image.width, 640);
    EXPECT_EQ(image.height, 400);
    // The underline cursor of line input: the bottom two scan lines of its cell.
    int x = (r.frame.cursor.column - 1) * 8;
    int y = (r.frame.cursor.row - 1) * 16;
    std::uint8_t fg = r.frame.cell(r.frame.cursor.row, r.frame.cursor.column).fg;
    EXPECT_EQ(image.index(x, y + 15), fg);
    EXPECT_EQ(image.index(x + 7, y + 14), fg);
}

TEST(Snapshot, ProgramEndIsReportedWithTheKeysItDidNotTake) {
    SnapshotRun r = run("{Enter}q{Enter}abc");
    EXPECT_EQ(r.exitStatus, 0);
    // The q and its Enter end the program, so a, b and c are never read.
    EXPECT_EQ(r.keysLeft, 3u);
    EXPECT_EQ(r.frame.mode, DisplayMode::Text);
}

TEST(Snapshot, KeysAfterAWaitComeAfterTheProgramWaited) {
    // Break at the title's line prompt, then the key for "Hit any key": typed ahead, that key
    // would be swept away before the report asks for it.
    SnapshotRun ahead = run("{Break}x");
    SnapshotRun later = run("{Break}{Wait}x");
    // Without the wait the x is lost and the script runs out with the break report still on the
    // screen. With it, the x answers the report and the program ends with status 0.
    EXPECT_EQ(ahead.exitStatus, std::nullopt);
    EXPECT_NE(frameText(ahead.frame).find("*Break*"), std::string::npos);
    EXPECT_EQ(later.exitStatus, 0);
}

} // namespace
} // namespace molveran
