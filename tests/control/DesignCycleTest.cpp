/*
 * Plays scripted sessions through DesignCycle and checks the frames it presents, the way it stops
 * and the record it holds. Keys are queued in a MemoryHost before the run; the cycle then stops
 * with ProgramEnd, or with ScriptEnded once it wants a key and none is left. An onPresent hook
 * catches screens that later ones replace, while lastFrame() shows how the session stood at the
 * stop.
 */
#include "control/DesignCycle.h"
#include "design/RecordFields.h"
#include "platform/MemoryHost.h"
#include "screen/ProgramEnd.h"
#include "support/ScreenText.h"
#include "support/TempDirectory.h"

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
        // Set in the constructor body, when the counters below are already initialised. It counts
        // presented frames that show the notice, so a count equal to the number of designs also
        // relies on one such frame per design.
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
    // The first ENTER leaves the title screen, the q answers the form's first question.
    host.type("\r").type("q\r");
    EXPECT_EQ(run(), 0);
    for (int r = 1; r <= TextRows; ++r) {
        EXPECT_EQ(rowText(host.lastFrame(), r), std::string(80, ' ')) << r;
        EXPECT_EQ(rowBackground(host.lastFrame(), r), std::string(80, '1')) << r;
    }
    EXPECT_EQ(computingScreens, 0);
}

TEST_F(DesignCycleTest, StartOverAtAnyQuestionSkipsTheRestOfTheCycle) {
    // Each string leaves the form one question further on: S answers the first question after ""
    // and the fourth, the tolerance, after n, 9 and 1000.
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
        // substr counts from 0, so 18 and 43 mean columns 19 to 61.
        EXPECT_EQ(rowText(f, 11).substr(18, 43), std::string(43, ' '));
        EXPECT_EQ(test::recordFields(d.record()), test::recordFields(DesignRecord{}));
    }
}

TEST_F(DesignCycleTest, YStartsAFreshDesignFromAnEmptyRecord) {
    // A PNP design at -12 V, 50 Hz and 5 % is finished, y asks for another, and the keys run out
    // after its type and supply, so only one design is computed.
    host.type("\r").type("p\r-12\r50\r5\r").pause().type("y").type("n\r9\r");
    EXPECT_EQ(run(), std::nullopt);
    EXPECT_EQ(computingScreens, 1);
    EXPECT_TRUE(sawGraphics);
    // While the form asks, the cycle holds the reset record.
    EXPECT_EQ(test::recordFields(cycle.record()), test::recordFields(DesignRecord{}));
    // The form asks for the frequency with an empty field: nothing of the last design is offered.
    const Frame& f = host.lastFrame();
    EXPECT_EQ(f.mode, DisplayMode::Text);
    EXPECT_EQ(rowText(f, 13).substr(41, 11), std::string(11, ' '));
    EXPECT_EQ(f.cursor.row, 13);
    EXPECT_EQ(f.cursor.column, 43);

    // The NPN design after the PNP one is NPN through and through.
    MemoryHost h;
    TextScreen s{h};
    GraphicsCanvas c{s};
    DesignCycle d{s, c, MOLVERAN_TEST_DATA_DIR};
    // The same PNP design first, then an NPN one answered to the end, so a value carried over from
    // the first would show in the record.
    h.type("\r").type("p\r-12\r50\r5\r").pause().type("y").type("n\r9\r1000\r1\r");
    EXPECT_THROW(d.run(), ScriptEnded); // at the second repeat prompt
    const DesignRecord& r = d.record();
    EXPECT_FALSE(r.isPnp);
    EXPECT_EQ(r.supplyVolts, 9.0f);
    EXPECT_EQ(r.frequencyHz, 1000.0f);
    EXPECT_EQ(r.tolerancePercent, 1.0f);
    EXPECT_EQ(r.transistorPart, "2N5089");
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
    // At 1000 Hz the capacitor is 1e-7 F, and about 0.7142857 / (1e-7 x 1000) gives 7142.857 ohms.
    // The literal is that single written out in full, so exact equality holds, and the record
    // outlives the end of the program.
    EXPECT_EQ(cycle.record().baseResistorExact, 7142.857421875f);
}

TEST_F(DesignCycleTest, ComputingValuesStandsOnAScreenClearedInTheFormsFieldColours) {
    std::optional<Frame> notice;
    // Takes the place of the fixture's hook, so computingScreens stays 0 here. The frame is copied
    // at its first showing because the session goes on to other screens.
    host.onPresent = [&](const Frame& f) {
        if (!notice && showsText(f, "COMPUTING VALUES")) {
            notice = f;
        }
    };
    host.type("\r").type("n\r9\r1000\r5\r");
    EXPECT_EQ(run(), std::nullopt);
    ASSERT_TRUE(notice);
    for (int row = 1; row <= TextRows; ++row) {
        std::string expected(TextColumns, ' ');
        if (row == 12) {
            expected.replace(31, 16, "COMPUTING VALUES");
        }
        EXPECT_EQ(rowText(*notice, row), expected) << "row " << row;
        EXPECT_EQ(test::rowForeground(*notice, row), std::string(TextColumns, 'F'));
        EXPECT_EQ(rowBackground(*notice, row), std::string(TextColumns, '1'));
    }
    EXPECT_FALSE(notice->cursor.visible);
}

// A table that cannot be read ends the program below the notice with the report of its place
// (text and address), a key and status 255.
TEST(DesignCycleTableFault, IsReportedBelowTheNoticeAfterAKey) {
    struct Case {
        const char* what;
        bool directory;
        const char* report;
    };
    const Case cases[] = {
        {"no data directory", false, "Path not found in module MOLVERAN at address 8394:0024"},
        {"no table file", true, "File not found in module MOLVERAN at address 4E2D:000F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDirectory dir;
        // A path that does not exist gives the path report; an existing but empty directory gives
        // the file report.
        const std::filesystem::path data = c.directory ? dir.path() : dir.path() / "missing";
        MemoryHost host;
        TextScreen screen{host};
        GraphicsCanvas canvas{screen};
        DesignCycle cycle{screen, canvas, data};
        host.type("\r").type("n\r9\r1000\r5\r").pause().type("x");
        int status = -1;
        try {
            cycle.run();
        } catch (const ProgramEnd& end) {
            status = end.status;
        }
        EXPECT_EQ(status, 255);
        EXPECT_EQ(host.keysLeft(), 0u);
        // The report as it stood before the last row was cleared at the end.
        const Frame& f = host.lastFrame();
        EXPECT_EQ(rowText(f, 12).substr(31, 16), "COMPUTING VALUES");
        std::string report = c.report;
        // Padded to the full width, so the comparison also shows that nothing else stands on the
        // row.
        report.resize(TextColumns, ' ');
        EXPECT_EQ(rowText(f, 14), report);
        EXPECT_EQ(rowText(f, 16).substr(0, 31), "Hit any key to return to system");
    }
}

TEST_F(DesignCycleTest, ManyCyclesLeaveNothingBehind) {
    host.type("\r");
    // Types alternate, frequencies run from 1 Hz to 1 + 39 x 37 = 1444 Hz, and every fifth design
    // has xS and ENTER typed at the repeat prompt, which must not start another design.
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
