#include "control/DesignCycle.h"
#include "platform/MemoryHost.h"
#include "screen/ProgramEnd.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace molveran {
namespace {

using test::rowBackground;
using test::rowText;

bool showsText(const Frame& f, std::string_view text) {
    if (f.mode != DisplayMode::Text) {
        return false;
    }
    for (int r = 1; r <= TextRows; ++r) {
        if (rowText(f, r).find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class DesignCycleTest : public ::testing::Test {
protected:
    DesignCycleTest() {
        host.onPresent = [this](const Frame& f) {
            if (showsText(f, "COMPUTING VALUES")) {
                ++computingScreens;
            }
            if (f.mode == DisplayMode::Graphics) {
                sawGraphics = true;
            }
        };
    }

    // Runs the program until it ends (its status) or waits with no key left (nullopt).
    std::optional<int> run() {
        try {
            cycle.run();
        } catch (const ProgramEnd& end) {
            return end.status;
        } catch (const ScriptEnded&) {
        }
        return std::nullopt;
    }

    MemoryHost host;
    TextScreen screen{host};
    GraphicsCanvas canvas{screen};
    DesignCycle cycle{screen, canvas, MOLVERAN_TEST_DATA_DIR};
    int computingScreens = 0;
    bool sawGraphics = false;
};

TEST_F(DesignCycleTest, QOnTheFormEndsWithStatusZeroAndAClearedScreen) {
    host.type("\r").type("q\r");
    EXPECT_EQ(run(), 0);
    for (int r = 1; r <= TextRows; ++r) {
        EXPECT_EQ(rowText(host.lastFrame(), r), std::string(80, ' ')) << r;
        EXPECT_EQ(rowBackground(host.lastFrame(), r), std::string(80, '1')) << r;
    }
    EXPECT_EQ(computingScreens, 0);
}

TEST_F(DesignCycleTest, StartOverAtAnyQuestionSkipsTheRestOfTheCycle) {
    const std::vector<std::string> answersBeforeS = {"", "n\r", "n\r9\r", "n\r9\r1000\r"};
    for (const std::string& before : answersBeforeS) {
        SCOPED_TRACE(before);
        MemoryHost h;
        int computing = 0;
        bool graphics = false;
        h.onPresent = [&](const Frame& f) {
            computing += showsText(f, "COMPUTING VALUES");
            graphics |= f.mode == DisplayMode::Graphics;
        };
        TextScreen s{h};
        GraphicsCanvas c{s};
        DesignCycle d{s, c, MOLVERAN_TEST_DATA_DIR};
        h.type("\r").type(before + "S\r");
        EXPECT_THROW(d.run(), ScriptEnded);
        EXPECT_EQ(computing, 0);
        EXPECT_FALSE(graphics);
        // The next thing shown is a fresh form waiting at the first question.
        const Frame& f = h.lastFrame();
        EXPECT_EQ(f.cursor.row, 8);
        EXPECT_EQ(f.cursor.column, 47);
        EXPECT_EQ(rowText(f, 11).substr(18, 43), std::string(43, ' '));
        EXPECT_TRUE(d.record().transistorPart.empty());
        EXPECT_FALSE(d.record().startOver);
    }
}

TEST_F(DesignCycleTest, YStartsAFreshDesignFromAnEmptyRecord) {
    host.type("\r").type("p\r-12\r50\r5\r").pause().type("y").type("n\r9\r");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(computingScreens, 1);
    EXPECT_TRUE(sawGraphics);
    const DesignRecord& r = cycle.record();
    EXPECT_FALSE(r.isPnp);
    EXPECT_EQ(r.supplyVolts, 9.0f);
    EXPECT_EQ(r.frequencyHz, 0.0f);
    EXPECT_EQ(r.transistorPart, "2N5089");
    // The form asks for the frequency with an empty field: nothing of the last design is offered.
    const Frame& f = host.lastFrame();
    EXPECT_EQ(f.mode, DisplayMode::Text);
    EXPECT_EQ(rowText(f, 13).substr(41, 11), std::string(11, ' '));
    EXPECT_EQ(f.cursor.row, 13);
    EXPECT_EQ(f.cursor.column, 43);
}

TEST_F(DesignCycleTest, NAtTheRepeatPromptEndsInTheStartUpTextMode) {
    host.type("\r").type("n\r9\r1000\r5\r").pause().type("n");
    EXPECT_EQ(run(), 0);
    const Frame& f = host.lastFrame();
    EXPECT_EQ(f.mode, DisplayMode::Text);
    for (int r = 1; r <= TextRows; ++r) {
        EXPECT_EQ(rowText(f, r), std::string(80, ' ')) << r;
        EXPECT_EQ(rowBackground(f, r), std::string(80, '0')) << r;
    }
    EXPECT_EQ(cycle.record().baseResistorExact, 7142.857421875f);
}

TEST_F(DesignCycleTest, ManyCyclesLeaveNothingBehind) {
    host.type("\r");
    for (int i = 0; i < 40; ++i) {
        std::string design = (i % 2 == 0) ? "n\r12\r" : "p\r-30\r";
        design += std::to_string(1 + i * 37) + "\r" + (i % 3 == 0 ? "10" : "1") + "\r";
        host.type(design).type(i % 5 == 0 ? "xS\r" : "").pause().type("y");
    }
    host.type("q\r");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(computingScreens, 40);
}

} // namespace
} // namespace molveran
