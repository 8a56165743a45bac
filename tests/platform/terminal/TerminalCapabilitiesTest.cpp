/*
 * Checks what is concluded about a terminal from two sources: the environment variables it runs
 * with and the replies it sends to queries. Each test builds a TerminalCapabilities from a list of
 * variables, hands it replies already split into kind and text through take, and then asks for a
 * result such as the picture mode, the cell size or the largest image. Replies add to what the
 * object knows, so tables use a new object for each case, while a few tests feed one object step
 * by step and depend on that order. The capabilities are built either from a finished
 * TerminalEnvironment or from the raw block, and both ways must agree.
 */
#include "platform/terminal/TerminalCapabilities.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace molveran {
namespace {

using Kind = TerminalReply::Kind;

// An environment block such as environ of the variables (NAME=value), null at the end.
class EnvironmentBlock {
public:
    explicit EnvironmentBlock(std::vector<std::string> variables)
        : variables_(std::move(variables)) {
        for (std::string& v : variables_) {
            // The pointers aim into the strings held by this object, so variables_ must not grow
            // or be replaced afterwards. A copy of the block would still point at the strings of
            // the first one.
            pointers_.push_back(v.data());
        }
        // The null is the only sign of the end, as the block is passed on without a length.
        pointers_.push_back(nullptr);
    }
    char** envp() { return pointers_.data(); }
    // Writes over every variable, as a program that changed its environment later would.
    void overwrite() {
        // Filling in place keeps each string's length, address and closing null, so the pointers
        // stay valid and only the content is lost, the equals sign included.
        for (std::string& v : variables_) {
            std::fill(v.begin(), v.end(), 'X');
        }
    }

private:
    std::vector<std::string> variables_;
    std::vector<char*> pointers_;
};

TerminalEnvironment environmentOf(std::vector<std::string> variables) {
    // The block is gone when this returns, so the environment handed back must not depend on its
    // memory.
    EnvironmentBlock block(std::move(variables));
    return TerminalEnvironment::from(block.envp());
}

TEST(TerminalEnvironment, WhatTheVariablesSay) {
    struct Case {
        std::vector<std::string> variables;
        // The rows below fill these by position, so a new flag has to be added at the same place
        // in each row.
        bool multiplexer, linuxConsole, kitty, iterm2, sixel;
    };
    // Either variable is enough for a multiplexer: TERM=screen says it alone, and TMUX says it
    // although TERM is xterm-256color.
    const Case cases[] = {
        {{"TERM=xterm"}, false, false, false, false, false},
        {{"TERM=xterm-kitty"}, false, false, true, false, false},
        {{"TERM=mlterm"}, false, false, false, false, true},
        {{"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"}, false, false, false, true, false},
        {{"TERM=tmux-256color"}, true, false, false, false, false},
        {{"TERM=screen"}, true, false, false, false, false},
        {{"TERM=xterm-256color", "TMUX=default,1,0"}, true, false, false, false, false},
        {{"TERM=linux"}, false, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variables[0] + (c.variables.size() > 1 ? " " + c.variables[1] : ""));
        EnvironmentBlock block(c.variables);
        // At once, and as the program takes it (the database asked when it is needed).
        const TerminalCapabilities deferred = TerminalCapabilities::fromEnvironment(block.envp());
        // Asked before environment() is called on the same object, so the deferred form has to
        // know the console without that call coming first.
        EXPECT_EQ(deferred.linuxConsole(), c.linuxConsole);
        for (const TerminalEnvironment& env :
             {environmentOf(c.variables), deferred.environment()}) {
            EXPECT_EQ(env.multiplexer, c.multiplexer);
            EXPECT_EQ(env.linuxConsole, c.linuxConsole);
            EXPECT_EQ(env.kitty, c.kitty);
            EXPECT_EQ(env.iterm2, c.iterm2);
            EXPECT_EQ(env.sixel, c.sixel);
        }
    }
}

TEST(TerminalCapabilities, TheQueriesEndWithDa1) {
    std::string q = TerminalCapabilities::queryBytes();
    // Terminals answer in the order they are asked. With DA1 last, its reply shows that no answer
    // to an earlier query is still to come, so a query added after it would break the waiting.
    EXPECT_TRUE(q.ends_with("\x1b[c"));
    EXPECT_NE(q.find("\x1b[16t"), std::string::npos);
    // The id 31 comes back in the reply, as in the "Gi=31;OK" of the mode cases, and a=q asks for
    // an answer without showing an image.
    EXPECT_NE(q.find("\x1b_Gi=31,"), std::string::npos);
    EXPECT_NE(q.find("a=q"), std::string::npos);
}

TEST(TerminalCapabilities, NothingIsAskedInsideAMultiplexerOrOnTheLinuxConsole) {
    EXPECT_TRUE(TerminalCapabilities(environmentOf({"TERM=xterm"})).asks());
    EXPECT_FALSE(TerminalCapabilities(environmentOf({"TERM=tmux-256color"})).asks());
    EXPECT_FALSE(TerminalCapabilities(environmentOf({"TERM=linux"})).asks());
}

TEST(TerminalCapabilities, TheCellSizeReport) {
    struct Case {
        std::string text;
        std::optional<CellSize> size;
    };
    // The report gives the height before the width, while CellSize takes the width first: "6;19;8"
    // is 8 wide and 19 high. The last two rows hold sizes that must still be accepted, 64 x 128
    // and 4 x 6, next to refused ones such as 2 x 16 and 8 x 200.
    const Case cases[] = {
        {"6;16;8", CellSize{8, 16}},
        {"6;19;8", CellSize{8, 19}},
        {"6;22;10", CellSize{10, 22}},
        {"4;480;640", std::nullopt}, // the window's size, not the cell's
        {"6;0;8", std::nullopt},
        {"6;16", std::nullopt},
        {"6;x;8", std::nullopt},
        // Broken reports: no font has cells like these.
        {"6;1;1", std::nullopt},
        {"6;1000;1000", std::nullopt},
        {"6;16;2", std::nullopt},
        {"6;200;8", std::nullopt},
        {"6;128;64", CellSize{64, 128}},
        {"6;6;4", CellSize{4, 6}},
    };
    for (const Case& c : cases) {
        // A new object for each report, or a size accepted earlier could hide that this one was
        // refused.
        TerminalCapabilities caps(environmentOf({"TERM=xterm"}));
        caps.take({Kind::WindowReport, c.text});
        EXPECT_EQ(caps.reportedCellSize(), c.size) << c.text;
    }
}

// The answers a terminal gives, and the environment it runs in, decide the picture.
struct ModeCase {
    const char* name;
    std::vector<std::string> variables;
    std::vector<TerminalReply> replies;
    // The cell size handed to pictureMode; without one even a terminal that reports sixel gets
    // cells.
    std::optional<CellSize> cell;
    PictureMode mode;
};

std::ostream& operator<<(std::ostream& os, const ModeCase& c) {
    return os << c.name;
}

const CellSize vga{8, 16};

// Sixel is the parameter 4 as a whole number: "?63;1;2;4" has it, while "?64;1;2;6" does not,
// although a 4 stands in its first number. A DA1 reply outweighs inherited variables, so
// TERM=xterm-kitty with a bare "?62;" ends in cells, but with no reply at all the variables
// decide.
const ModeCase modeCases[] = {
    {"xterm as VT340: sixel in DA1",
     {"TERM=xterm"},
     {{Kind::DeviceAttributes, "?63;1;2;4;6;9;15;16;22;28"}},
     vga,
     PictureMode::Sixel},
    {"plain xterm: no sixel",
     {"TERM=xterm"},
     {{Kind::DeviceAttributes, "?64;1;2;6;9;15;16;17;18;21;22;28"}},
     vga,
     PictureMode::Cells},
    {"kitty answers its query",
     {"TERM=xterm-kitty"},
     {{Kind::Graphics, "Gi=31;OK"},
      {Kind::WindowReport, "6;19;8"},
      {Kind::DeviceAttributes, "?62;"}},
     CellSize{8, 19},
     PictureMode::Kitty},
    {"kitty's answer beats sixel",
     {"TERM=xterm"},
     {{Kind::Graphics, "Gi=31;OK"}, {Kind::DeviceAttributes, "?62;4;22"}},
     vga,
     PictureMode::Kitty},
    {"an error answer is no kitty",
     {"TERM=xterm"},
     {{Kind::Graphics, "Gi=31;EINVAL:bad"}, {Kind::DeviceAttributes, "?62;"}},
     vga,
     PictureMode::Cells},
    {"foot: sixel", {"TERM=foot"}, {{Kind::DeviceAttributes, "?62;4;22"}}, vga, PictureMode::Sixel},
    {"a kitty environment inherited by a terminal that answers otherwise",
     {"TERM=xterm-kitty"},
     {{Kind::DeviceAttributes, "?62;"}},
     vga,
     PictureMode::Cells},
    {"no answers: the environment decides (kitty)",
     {"TERM=xterm-kitty"},
     {},
     vga,
     PictureMode::Kitty},
    {"no answers: the environment decides (sixel)", {"TERM=mlterm"}, {}, vga, PictureMode::Sixel},
    {"no answers, nothing known", {"TERM=xterm"}, {}, vga, PictureMode::Cells},
    {"iTerm2 by its variables",
     {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
     {{Kind::DeviceAttributes, "?62;4"}},
     vga,
     PictureMode::Iterm2},
    {"iTerm2 by its variables, unanswered",
     {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app"},
     {},
     vga,
     PictureMode::Iterm2},
    {"iTerm2 variables inherited by a terminal that answers without images",
     {"TERM=xterm-256color", "TERM_PROGRAM=iTerm.app", "LC_TERMINAL=iTerm2"},
     {{Kind::DeviceAttributes, "?64;1;2;6;9;15;16;17;18;21;22;28"}},
     vga,
     PictureMode::Cells},
    {"the secondary attributes do not count",
     {"TERM=xterm"},
     {{Kind::DeviceAttributes, ">41;4;0"}},
     vga,
     PictureMode::Cells},
    {"inside tmux: cells, whatever is answered",
     {"TERM=tmux-256color"},
     {{Kind::Graphics, "Gi=31;OK"}, {Kind::DeviceAttributes, "?62;4"}},
     vga,
     PictureMode::Cells},
    {"the Linux console: cells", {"TERM=linux"}, {}, vga, PictureMode::Cells},
    {"pixels need a cell size",
     {"TERM=xterm"},
     {{Kind::DeviceAttributes, "?63;4"}},
     std::nullopt,
     PictureMode::Cells},
};

class TerminalPictureModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(TerminalPictureModes, Decide) {
    const ModeCase& c = GetParam();
    TerminalCapabilities caps(environmentOf(c.variables));
    // The program's own: the database is asked only when the mode is first needed.
    EnvironmentBlock block(c.variables);
    TerminalCapabilities deferred = TerminalCapabilities::fromEnvironment(block.envp());
    block.overwrite(); // the block is read at once, not when the database is asked
    // Both objects get the same replies in the same order, so they may differ only in how they
    // took in the environment.
    for (const TerminalReply& r : c.replies) {
        caps.take(r);
        deferred.take(r);
    }
    // Compared by name so that a failure prints a readable mode. TheModesByName shows that each
    // name leads back to its own mode, so equal names mean equal modes.
    EXPECT_EQ(pictureModeName(caps.pictureMode(c.cell)), pictureModeName(c.mode));
    EXPECT_EQ(pictureModeName(deferred.pictureMode(c.cell)), pictureModeName(c.mode));
}

INSTANTIATE_TEST_SUITE_P(Terminals, TerminalPictureModes, ::testing::ValuesIn(modeCases),
                         test::CaseName{});

TEST(TerminalCapabilities, AnsweredOnlyByTheDa1Reply) {
    TerminalCapabilities caps(environmentOf({"TERM=xterm"}));
    caps.take({Kind::Graphics, "Gi=31;OK"});
    caps.take({Kind::WindowReport, "6;16;8"});
    // The graphics and cell size replies are taken but do not complete the batch; only the reply
    // to the last query does.
    EXPECT_FALSE(caps.answered());
    caps.take({Kind::DeviceAttributes, "?62;"});
    EXPECT_TRUE(caps.answered());
}

TEST(TerminalCapabilities, TheLargestSixelImage) {
    TerminalCapabilities caps(environmentOf({"TERM=foot"}));
    EXPECT_EQ(caps.sixelLimit(), (PixelSize{1000, 1000})) << "xterm's, which it does not tell";
    // The second number is the status: 0 is followed by width and height, anything else carries no
    // size. The limit from before must stay.
    caps.take({Kind::GraphicsSettings, "?2;3;0"}); // a failure: nothing learnt
    EXPECT_EQ(caps.sixelLimit(), (PixelSize{1000, 1000}));
    caps.take({Kind::GraphicsSettings, "?2;0;10000;10000"});
    EXPECT_EQ(caps.sixelLimit(), (PixelSize{10000, 10000}));
    EXPECT_NE(TerminalCapabilities::queryBytes().find("\x1b[?2;1S"), std::string::npos);
}

TEST(TerminalCapabilities, BrokenSixelGeometryIsNotBelievedAndNoPictureExceedsTheBound) {
    TerminalCapabilities caps(environmentOf({"TERM=foot"}));
    // A successful status is not enough: 7 x 5 and 1 x 1 are too small to be real, so the default
    // of 1000 x 1000 stays.
    caps.take({Kind::GraphicsSettings, "?2;0;7;5"});
    EXPECT_EQ(caps.sixelLimit(), (PixelSize{1000, 1000}));
    caps.take({Kind::GraphicsSettings, "?2;0;1;1"});
    EXPECT_EQ(caps.sixelLimit(), (PixelSize{1000, 1000}));
    EXPECT_EQ(caps.pictureLimit(PictureMode::Sixel), (PixelSize{1000, 1000}));
    // A huge size is cut down to pictureBound when the limit for a picture is asked. The default
    // of 1000 x 1000 above came through uncut.
    caps.take({Kind::GraphicsSettings, "?2;0;100000;100000"});
    EXPECT_EQ(caps.pictureLimit(PictureMode::Sixel), pictureBound);
    for (PictureMode m : {PictureMode::Kitty, PictureMode::Iterm2}) {
        EXPECT_EQ(caps.pictureLimit(m), pictureBound) << pictureModeName(m);
    }
}

TEST(TerminalCapabilities, TheCellSizeFromTheReportElseFromPlausibleWindowPixels) {
    struct Case {
        const char* name;
        std::vector<std::string> variables;
        std::optional<std::string> report; // CSI 16 t answer
        // The window's pixels divided by its cells, as the caller works it out; it counts only
        // when no usable report was taken.
        std::optional<CellSize> fromWindow;
        std::optional<CellSize> cell;
    };
    // Whole division explains the odd sizes. Fewer pixels than columns gives a width of 0, and
    // 65535 pixels each way over 80 x 25 cells gives 819 x 2621; neither can be a real cell, so no
    // size is better than a wrong one.
    const Case cases[] = {
        {"the report wins", {"TERM=xterm"}, "6;19;8", CellSize{8, 16}, CellSize{8, 19}},
        {"window pixels", {"TERM=xterm"}, std::nullopt, CellSize{8, 16}, CellSize{8, 16}},
        {"a broken report falls back", {"TERM=xterm"}, "6;1;1", CellSize{7, 14}, CellSize{7, 14}},
        {"pixels fewer than cells", {"TERM=xterm"}, std::nullopt, CellSize{0, 16}, std::nullopt},
        {"65535 x 65535 pixels",
         {"TERM=xterm-kitty"},
         std::nullopt,
         CellSize{819, 2621},
         std::nullopt},
        {"inside tmux", {"TERM=tmux-256color"}, std::nullopt, CellSize{8, 16}, std::nullopt},
        {"nothing known", {"TERM=xterm"}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        TerminalCapabilities caps(environmentOf(c.variables));
        if (c.report) {
            caps.take({Kind::WindowReport, *c.report});
        }
        EXPECT_EQ(caps.cellSize(c.fromWindow), c.cell) << c.name;
    }
    // Pixels chosen by the user where nothing tells the cell size: the display's own.
    TerminalCapabilities chosen(environmentOf({"TERM=xterm"}));
    chosen.choosePictureMode(PictureMode::Sixel);
    EXPECT_EQ(chosen.cellSize(std::nullopt), (CellSize{8, 16}));
    EXPECT_EQ(chosen.pictureMode(CellSize{8, 16}), PictureMode::Sixel);
    // The same object goes on: choosing cells takes back the assumed 8 x 16, as no pixels are
    // needed any more.
    chosen.choosePictureMode(PictureMode::Cells);
    EXPECT_EQ(chosen.cellSize(std::nullopt), std::nullopt);
    // This reply would bring sixel if nothing had been chosen; the user's choice must hold against
    // replies that come later.
    chosen.take({Kind::DeviceAttributes, "?63;4"});
    EXPECT_EQ(chosen.pictureMode(CellSize{8, 16}), PictureMode::Cells);
}

TEST(TerminalCapabilities, SixelDisplayModeOnlyWhereTheTerminalIsKnownToHonourIt) {
    struct Case {
        std::vector<std::string> variables;
        std::string version; // the XTVERSION answer; empty: none
        bool displayMode;
    };
    const Case cases[] = {
        // xterm shows the image's first rows in its last row (seen in 379), and before patch
        // 369 it read the mode the other way round.
        {{"TERM=xterm"}, "XTerm(379)", false},
        {{"TERM=xterm"}, "XTerm(368)", false},
        {{"TERM=xterm"}, "", false},
        {{"TERM=foot"}, "foot(1.13.1)", true},
        {{"TERM=xterm-kitty"}, "kitty(0.26.5)", false},
        {{"TERM=xterm-256color"}, "WezTerm 20230712", false},
        // mlterm does not answer XTVERSION: its variables tell.
        {{"TERM=mlterm"}, "", true},
        {{"TERM=xterm", "MLTERM=3.9.0"}, "", true},
        // A terminal that answers is what it says, whatever the variables it inherited.
        {{"TERM=xterm", "MLTERM=3.9.0"}, "XTerm(368)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variables[0] + " " + c.version);
        TerminalCapabilities caps(environmentOf(c.variables));
        // Without a version no reply is taken at all, which is how a silent terminal looks; an
        // empty reply would be another case.
        if (!c.version.empty()) {
            caps.take({Kind::Version, c.version});
        }
        // The answer is false unless the terminal is known to do it, so an xterm that stays silent
        // gets false just as one that gives its version.
        EXPECT_EQ(caps.sixelDisplayMode(), c.displayMode);
    }
    EXPECT_NE(TerminalCapabilities::queryBytes().find("\x1b[>0q"), std::string::npos);
}

TEST(TerminalCapabilities, TheModesByName) {
    for (PictureMode mode :
         {PictureMode::Cells, PictureMode::Sixel, PictureMode::Kitty, PictureMode::Iterm2}) {
        EXPECT_EQ(pictureModeNamed(pictureModeName(mode)), mode);
    }
    // Names must match exactly, capitals included. "auto" is no mode, so a caller that accepts
    // that word has to handle it before or after this lookup.
    EXPECT_EQ(pictureModeNamed("auto"), std::nullopt);
    EXPECT_EQ(pictureModeNamed("Sixel"), std::nullopt);
    EXPECT_EQ(pictureModeNamed(""), std::nullopt);
}

// This is the rule behind the "inside tmux" case of the cell size: 8 x 16 from the window is
// turned down there, though the same numbers are accepted under plain xterm.
TEST(TerminalCapabilities, WindowPixelsAreNotTrustedInsideTmux) {
    EXPECT_TRUE(TerminalCapabilities(environmentOf({"TERM=xterm"})).trustsWindowPixels());
    EXPECT_FALSE(TerminalCapabilities(environmentOf({"TERM=tmux"})).trustsWindowPixels());
}

} // namespace
} // namespace molveran
