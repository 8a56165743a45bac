#include "control/TitleScreen.h"
#include "platform/MemoryHost.h"
#include "screen/TextScreen.h"
#include "support/GoldenScreen.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace molveran {
namespace {

const test::Legend legend = {
    {{1, 3}, '.'},  // the cyan field
    {{15, 1}, 'W'}, // white on blue
    {{14, 1}, 'Y'}, // the frames, yellow on blue
    {{0, 0}, '#'},  // the shadows
};

const std::string goldenPath = std::string(MOLVERAN_TEST_SOURCE_DIR) + "/golden/title-screen.txt";

TEST(TitleScreen, WaitingScreenMatchesTheGoldenScreen) {
    MemoryHost host;
    TextScreen screen{host};
    TitleScreen title{screen};
    EXPECT_THROW(title.showTitleScreen(), ScriptEnded);
    const Frame& f = host.lastFrame();
    std::string actual = test::goldenScreen(f, legend);
    if (std::getenv("MOLVERAN_UPDATE_GOLDEN")) {
        std::ofstream(goldenPath, std::ios::binary) << actual;
    }
    EXPECT_EQ(actual, test::readFile(goldenPath));
    EXPECT_TRUE(f.cursor.visible);
    EXPECT_EQ(f.cursor.row, 25);
    EXPECT_EQ(f.cursor.column, 55);
    EXPECT_EQ(f.cursor.shape, CursorShape::Underline);
}

TEST(TitleScreen, AnyAcceptedLineContinues) {
    for (const std::string& line :
         {std::string(), std::string("x"), std::string(200, 'l'), std::string("  two words  ")}) {
        SCOPED_TRACE(line);
        MemoryHost host;
        host.type(line + "\r");
        TextScreen screen{host};
        TitleScreen{screen}.showTitleScreen();
        EXPECT_EQ(host.keysLeft(), 0u);
    }
}

TEST(TitleScreen, EnterScrollsRowsAboveTheFooterOnceMore) {
    MemoryHost host;
    host.type("\r");
    TextScreen screen{host};
    TitleScreen{screen}.showTitleScreen();
    const Frame& f = host.lastFrame();
    EXPECT_EQ(test::rowText(f, 25).substr(28, 26), "Press <ENTER> to continue.");
    EXPECT_EQ(test::rowText(f, 1), std::string(80, ' ')); // the banner scrolled away
    EXPECT_EQ(test::rowBackground(f, 1), std::string(80, '3'));
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(TitleScreen, ACommaIsAnsweredWithRedoFromStart) {
    MemoryHost host;
    host.type("a,b\r");
    TextScreen screen{host};
    EXPECT_THROW(TitleScreen{screen}.showTitleScreen(), ScriptEnded);
    const Frame& f = host.lastFrame();
    // ENTER on row 25 scrolled to row 24; the line ends around the message scrolled twice more,
    // so the message stands on row 23 and the new line is read on row 24.
    EXPECT_EQ(test::rowText(f, 23).substr(0, 16), "Redo from start ");
    EXPECT_EQ(f.cursor.row, 24);
    EXPECT_EQ(f.cursor.column, 1);
    EXPECT_TRUE(f.cursor.visible);
}

} // namespace
} // namespace molveran
