#include "platform/terminal/picture/CanvasPresenter.h"
#include "platform/terminal/VtSequences.h"
#include "platform/terminal/picture/CellPicture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace molveran {
namespace {

using Kind = TerminalReply::Kind;

// What the presenter did to the terminal, in order.
struct Recorded : TerminalOutput {
    struct Event {
        enum class What { Write, RequestSize, SetCleanup } what;
        std::string bytes;
        TerminalSize size{};
    };
    std::vector<Event> events;

    void write(std::string_view bytes) override {
        if (!bytes.empty()) {
            events.push_back({Event::What::Write, std::string(bytes)});
        }
    }
    void requestSize(TerminalSize wanted) override {
        events.push_back({Event::What::RequestSize, {}, wanted});
    }
    void setCleanup(std::string bytes) override {
        events.push_back({Event::What::SetCleanup, std::move(bytes)});
    }

    std::string written() const {
        std::string all;
        for (const Event& e : events) {
            all += e.what == Event::What::Write ? e.bytes : "";
        }
        return all;
    }
    std::vector<TerminalSize> requests() const {
        std::vector<TerminalSize> sizes;
        for (const Event& e : events) {
            if (e.what == Event::What::RequestSize) {
                sizes.push_back(e.size);
            }
        }
        return sizes;
    }
    std::vector<std::string> cleanups() const {
        std::vector<std::string> all;
        for (const Event& e : events) {
            if (e.what == Event::What::SetCleanup) {
                all.push_back(e.bytes);
            }
        }
        return all;
    }
    void clear() { events.clear(); }
};

TerminalEnvironment kittyEnvironment() {
    TerminalEnvironment env;
    env.term = "xterm-kitty";
    env.kitty = true;
    return env;
}

Frame textFrame(char ch = 'A') {
    Frame f;
    f.cell(1, 1).ch = static_cast<std::uint8_t>(ch);
    return f;
}

// A text screen with something on every row: no row can be left out in a smaller terminal.
Frame fullTextFrame() {
    Frame f;
    for (int r = 1; r <= TextRows; ++r) {
        f.cell(r, 1).ch = static_cast<std::uint8_t>('A' + r);
    }
    return f;
}

Frame canvasFrame(std::uint8_t colour = 4) {
    Frame f;
    f.mode = DisplayMode::Graphics;
    for (int x = 0; x < CanvasWidth; ++x) {
        f.pixel(x, 100) = colour;
    }
    return f;
}

// A canvas with a diagonal line through every text row: no row of its cell picture only
// continues the rows above and below, so the cell picture needs all 30 rows.
Frame fullCanvasFrame() {
    Frame f;
    f.mode = DisplayMode::Graphics;
    for (int y = 0; y < CanvasHeight; ++y) {
        f.pixel(y, y) = 15;
    }
    f.drawing.push_back(drawn::Stroke{{0, 0}, {CanvasHeight - 1, CanvasHeight - 1}, 15});
    return f;
}

// A terminal of this many cells of 8 x 16 pixels.
TerminalGeometry geometry(int rows, int columns) {
    return {{rows, columns}, CellSize{8, 16}};
}

const std::string kittyRemoval = PixelPicture::removal(PictureMode::Kitty);

// A notice that says the facts the presenter found, in a few words of a test's own.
std::vector<NoticeSentence> factsNotice(const TooSmallFacts& f) {
    std::vector<NoticeSentence> sentences = {
        {"The terminal is too small: " + sizeText(f.terminal) + ".", 2},
        {(f.shown == DisplayMode::Graphics ? "The canvas needs " : "This screen needs ") +
             sizeText(f.needed) + ".",
         3}};
    if (f.sharp) {
        sentences.push_back({"Sharp at " + sizeText(*f.sharp) + ".", 0});
    }
    sentences.push_back({"Ctrl+C leaves.", 5});
    return sentences;
}

struct Presenting : testing::Test {
    Recorded out;
    TerminalCapabilities capabilities{kittyEnvironment()};

    CanvasPresenter make(TerminalGeometry g) {
        ScreenRenderer renderer(ColorMode::TrueColor);
        renderer.setNoticeWriter(factsNotice);
        return CanvasPresenter(out, capabilities, std::move(renderer), g);
    }
};

TEST_F(Presenting, TheTextScreenGoesOutAtOnce) {
    CanvasPresenter p = make(geometry(25, 80));
    p.present(textFrame('Q'));
    EXPECT_NE(out.written().find('Q'), std::string::npos);
    EXPECT_TRUE(out.requests().empty());
    out.clear();
    p.present(textFrame('Q'));
    EXPECT_EQ(out.written(), "") << "nothing changed";
}

TEST_F(Presenting, TheCanvasWaitsUntilTheProgramWaits) {
    CanvasPresenter p = make(geometry(31, 80));
    p.present(canvasFrame(4));
    p.present(canvasFrame(5));
    EXPECT_TRUE(out.events.empty());
    p.aboutToWait();
    ASSERT_TRUE(p.picture());
    EXPECT_EQ(p.picture()->mode(), PictureMode::Kitty);
    EXPECT_TRUE(p.picture()->shown());
    EXPECT_EQ(out.cleanups(), std::vector<std::string>{kittyRemoval});
    out.clear();
    p.aboutToWait();
    EXPECT_TRUE(out.events.empty()) << "shown once for each change";
}

TEST_F(Presenting, APictureIsTakenAwayWhenTheTextScreenReturns) {
    CanvasPresenter p = make(geometry(31, 80));
    p.present(canvasFrame());
    p.aboutToWait();
    out.clear();
    p.present(textFrame('T'));
    ASSERT_FALSE(out.events.empty());
    EXPECT_EQ(out.events.front().what, Recorded::Event::What::Write);
    EXPECT_TRUE(out.events.front().bytes.starts_with(kittyRemoval));
    EXPECT_EQ(out.cleanups(), std::vector<std::string>{""});
    EXPECT_NE(out.written().find('T'), std::string::npos);
    EXPECT_FALSE(p.picture()->shown());
}

TEST_F(Presenting, NoPictureIsLeftBehindAtTheEnd) {
    {
        CanvasPresenter p = make(geometry(31, 80));
        p.present(canvasFrame());
        p.aboutToWait();
        out.clear();
    }
    EXPECT_TRUE(out.written().starts_with(kittyRemoval));
}

TEST_F(Presenting, WithoutACellSizeTheCanvasIsShownInCells) {
    CanvasPresenter p = make({{31, 80}, std::nullopt});
    p.present(canvasFrame());
    p.aboutToWait();
    EXPECT_FALSE(p.picture());
    EXPECT_TRUE(out.cleanups().empty());
    EXPECT_FALSE(out.written().empty());
    EXPECT_EQ(p.renderer().rowsNeeded(), CanvasRows);
}

TEST_F(Presenting, ALateAnswerChangesHowTheCanvasIsShown) {
    CanvasPresenter p = make({{31, 80}, std::nullopt});
    p.present(canvasFrame());
    p.aboutToWait();
    EXPECT_FALSE(p.picture());
    capabilities.take({Kind::WindowReport, "6;16;8"});
    p.capabilitiesChanged();
    ASSERT_TRUE(p.picture());
    EXPECT_TRUE(p.picture()->shown());
}

TEST_F(Presenting, TheTerminalIsAskedToGrowForWhatItShows) {
    struct Case {
        const char* what;
        Frame frame;
        TerminalSize size;
        std::vector<TerminalSize> requests;
    };
    const Case cases[] = {
        // Shown with an empty row left out.
        {"text screen with empty rows, one row short", textFrame(), {24, 80}, {}},
        {"text screen, one row short", fullTextFrame(), {24, 80}, {{25, 80}}},
        {"text screen, narrow", textFrame(), {25, 70}, {{25, 80}}},
        {"text screen, room enough", textFrame(), {40, 132}, {}},
        // The kitty picture may reach the last row: 480 pixels are 30 rows of 16.
        {"picture, too small", canvasFrame(), {25, 80}, {{30, 80}}},
        {"picture, room enough", canvasFrame(), {30, 80}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        out.clear();
        CanvasPresenter p = make({c.size, CellSize{8, 16}});
        p.present(c.frame);
        p.aboutToWait();
        EXPECT_EQ(out.requests(), c.requests);
    }
}

TEST_F(Presenting, AResizeDrawsThePictureAfresh) {
    CanvasPresenter p = make(geometry(31, 80));
    p.present(canvasFrame());
    p.aboutToWait();
    out.clear();
    p.resized(geometry(62, 160));
    ASSERT_TRUE(p.picture()->placement());
    EXPECT_EQ(p.picture()->placement()->width, 2 * CanvasWidth);
    EXPECT_FALSE(out.written().empty());
}

TEST_F(Presenting, AForgottenScreenIsDrawnWhole) {
    CanvasPresenter p = make(geometry(25, 80));
    p.present(textFrame('Z'));
    out.clear();
    p.forgetScreen();
    p.resized(geometry(25, 80));
    EXPECT_NE(out.written().find('Z'), std::string::npos);
}

// The notice stands where the screen cannot be fitted (the host holds keys back meanwhile),
// and names the size that shows the schematic: sharp in a terminal that shows pixels (the kitty
// picture may reach the last row: 480 pixels are 30 rows of 16), in characters elsewhere.
// A terminal that shows pixels but is too small for the text screen's cells shows the text
// screen as the picture a window draws of it, scaled as the canvas is, down to half its
// 640 x 400 pixels; below that the notice. The cells take over as soon as they fit.
TEST_F(Presenting, TheTextScreenTooSmallForItsCellsIsAPictureWhereTheTerminalShowsPixels) {
    struct Case {
        const char* what;
        TerminalGeometry geometry;
        Frame frame;
        // The picture's size; {0, 0}: the notice.
        PixelSize picture;
    };
    const Case cases[] = {
        {"too few columns", geometry(24, 70), textFrame(), {560, 350}},
        {"kitty's default window", {{22, 71}, CellSize{9, 18}}, textFrame(), {632, 395}},
        {"too few rows for a full screen", geometry(24, 80), fullTextFrame(), {608, 380}},
        {"a whole multiple", {{24, 79}, CellSize{17, 34}}, textFrame(), {1280, 800}},
        {"half the text screen", geometry(13, 40), textFrame(), {320, 200}},
        {"less than half", geometry(13, 39), textFrame(), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        out.clear();
        CanvasPresenter p = make(c.geometry);
        p.present(c.frame);
        if (c.picture == PixelSize{}) {
            EXPECT_TRUE(p.showsNotice());
            EXPECT_FALSE(p.picture() && p.picture()->shown());
            continue;
        }
        EXPECT_FALSE(p.showsNotice());
        ASSERT_TRUE(p.picture() && p.picture()->shown());
        EXPECT_EQ(p.picture()->placement()->width, c.picture.width);
        EXPECT_EQ(p.picture()->placement()->height, c.picture.height);
        EXPECT_EQ(out.written().find("too small"), std::string::npos);
    }
}

TEST_F(Presenting, TheTextScreensPictureIsRedrawnAsItChangesUntilTheCellsFit) {
    CanvasPresenter p = make(geometry(24, 70));
    p.present(textFrame('A'));
    ASSERT_TRUE(p.picture() && p.picture()->shown());
    EXPECT_EQ(out.requests(), (std::vector<TerminalSize>{{24, 80}})) << "asked to grow";
    out.clear();
    p.present(textFrame('A'));
    EXPECT_EQ(out.written(), "") << "the same screen: nothing sent";
    p.present(textFrame('B'));
    EXPECT_NE(out.written().find("a=T"), std::string::npos);
    EXPECT_EQ(out.written().find("\x1b[2J"), std::string::npos) << "replaced in place";

    // The canvas follows as its own picture, and the text screen after it as a picture again.
    p.present(canvasFrame());
    p.aboutToWait();
    EXPECT_EQ(p.picture()->placement()->height, 384);
    p.present(textFrame('C'));
    EXPECT_EQ(p.picture()->placement()->height, 350);

    out.clear();
    p.resized(geometry(24, 80));
    EXPECT_FALSE(p.picture()->shown()) << "the cells fit: the picture goes";
    EXPECT_NE(out.written().find(kittyRemoval), std::string::npos);
    EXPECT_NE(out.written().find('C'), std::string::npos);
    EXPECT_FALSE(p.showsNotice());
    p.resized(geometry(24, 70));
    EXPECT_TRUE(p.picture()->shown()) << "and comes back when they do not";
}

// xterm's sixels are known only from its answer, which comes after the title went out.
TEST_F(Presenting, ALateAnswerThatTellsOfPixelsTurnsTheNoticeIntoTheTextScreensPicture) {
    TerminalEnvironment xterm;
    xterm.term = "xterm";
    TerminalCapabilities late{xterm};
    CanvasPresenter p(out, late, ScreenRenderer(ColorMode::TrueColor), geometry(22, 71));
    p.present(textFrame());
    EXPECT_TRUE(p.showsNotice());
    late.take({Kind::DeviceAttributes, "?63;1;2;4;6;9;15;16;22;28c"});
    p.capabilitiesChanged();
    EXPECT_FALSE(p.showsNotice());
    ASSERT_TRUE(p.picture() && p.picture()->shown());
    EXPECT_EQ(p.picture()->mode(), PictureMode::Sixel);
}

TEST_F(Presenting, TheNoticeStandsOnlyWhereNothingFitsAndNamesTheSchematicsSize) {
    CanvasPresenter p = make(geometry(24, 80));
    p.present(textFrame());
    EXPECT_FALSE(p.showsNotice()) << "fitted with an empty row left out";
    // The picture is scaled into any terminal: never the notice.
    p.present(canvasFrame());
    p.aboutToWait();
    EXPECT_FALSE(p.showsNotice());

    TerminalCapabilities plain{TerminalEnvironment{}};
    out.clear();
    CanvasPresenter cells(out, plain, ScreenRenderer(ColorMode::TrueColor), geometry(24, 70));
    cells.setNoticeWriter(factsNotice);
    cells.present(textFrame());
    EXPECT_TRUE(cells.showsNotice());
    EXPECT_NE(out.written().find("This screen needs 80 x 2."), std::string::npos) << out.written();
    // The size to advise holds the canvas's cell picture too.
    EXPECT_EQ(cells.renderer().noticeFacts().enough, cells.cellPictureSize());
    EXPECT_EQ(cells.renderer().noticeFacts().kind, TerminalKind::Window);
}

// Before any canvas is shown, the notice over the text screen advises a size that holds the
// canvases the program says it may show, worked out once and only when the notice needs it.
TEST_F(Presenting, BeforeACanvasTheAdvisedSizeHoldsTheExamplesCellPictures) {
    TerminalCapabilities plain{TerminalEnvironment{}};
    struct Case {
        const char* name;
        std::vector<Frame> examples;
        int rows; // the cell picture's rows the advice holds
    };
    const Frame full = fullCanvasFrame();
    const Frame thin = canvasFrame();
    CellPicture picture;
    picture.update(thin);
    const int thinRows = picture.fewestRows();
    ASSERT_LT(thinRows, CanvasRows);
    for (const Case& c : std::vector<Case>{{"none: all of the canvas's rows", {}, CanvasRows},
                                           {"one that needs few rows", {thin}, thinRows},
                                           {"the most any needs", {thin, full}, CanvasRows}}) {
        SCOPED_TRACE(c.name);
        out.clear();
        CanvasPresenter cells(out, plain, ScreenRenderer(ColorMode::TrueColor), geometry(24, 70));
        int made = 0;
        if (!c.examples.empty()) {
            cells.setCanvasExamples([&] {
                ++made;
                return c.examples;
            });
        }
        cells.present(textFrame());
        ASSERT_TRUE(cells.showsNotice());
        const CellArea enough = cells.renderer().noticeFacts().enough;
        EXPECT_EQ(enough.rows, std::max(c.rows, cells.renderer().noticeFacts().needed.rows));
        cells.resized(geometry(23, 70));
        EXPECT_LE(made, 1) << "the examples are made once";
    }
}

// Below half the canvas's size the picture's text does not read: the terminal shows the cell
// picture where it holds that (a tiny font), else the notice with the size of the smaller of
// the two, never a blank screen or a speck. The terminal is asked to grow for the picture once.
TEST_F(Presenting, ATerminalTooSmallForAPictureThatReadsShowsTheNoticeOrTheCellPicture) {
    struct Case {
        const char* what;
        TerminalGeometry geometry;
        // What shows: a picture of this width, the cell picture (0), or the notice (-1).
        int shown;
        std::vector<std::string> notice;
        std::vector<TerminalSize> requests;
    };
    const Case cases[] = {
        {"half the canvas", geometry(15, 80), 320, {}, {{30, 80}}},
        {"a row less",
         geometry(14, 80),
         -1,
         {"The terminal is too small: 80 x 14.", "The canvas needs 40 x 15.", "Sharp at 80 x 30.",
          "Ctrl+C leaves."},
         {{30, 80}}},
        {"a column less than half",
         geometry(15, 39),
         -1,
         {"The canvas needs 40 x 15."},
         {{30, 80}}},
        {"no picture at all", geometry(1, 1), -1, {"C"}, {{30, 80}}},
        {"a speck",
         geometry(2, 80),
         -1,
         {"The terminal is too small: 80 x 2. The canvas needs 40 x 15. Sharp at 80 x 30.",
          "Ctrl+C leaves."},
         {{30, 80}}},
        // 80 x 30 cells of 4 x 6 are 320 x 180 pixels: a picture of 240 x 180.
        {"a tiny font that holds the cell picture", {{30, 80}, CellSize{4, 6}}, 0, {}, {{80, 160}}},
        {"a tiny font too small for the cell picture",
         {{25, 80}, CellSize{4, 6}},
         -1,
         {"The terminal is too small: 80 x 25.", "The canvas needs 80 x 30.", "Sharp at 160 x 80.",
          "Ctrl+C leaves."},
         {{80, 160}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        out.clear();
        CanvasPresenter p = make(c.geometry);
        p.present(fullCanvasFrame());
        p.aboutToWait();
        EXPECT_EQ(p.showsNotice(), c.shown < 0);
        EXPECT_EQ(p.picture() && p.picture()->shown(), c.shown > 0);
        if (c.shown > 0) {
            ASSERT_TRUE(p.picture()->placement());
            EXPECT_EQ(p.picture()->placement()->width, c.shown);
        } else {
            EXPECT_EQ(out.written().find("\x1b_Ga=T"), std::string::npos) << "a picture sent";
        }
        if (c.shown == 0) {
            EXPECT_EQ(p.renderer().rowsNeeded(), CanvasRows);
            EXPECT_EQ(out.written().find("too small"), std::string::npos) << out.written();
        }
        for (const std::string& line : c.notice) {
            EXPECT_NE(out.written().find(line), std::string::npos) << line << "\n" << out.written();
        }
        EXPECT_EQ(out.requests(), c.requests);
        // Large enough again: the picture.
        p.resized(geometry(30, 80));
        EXPECT_FALSE(p.showsNotice());
        ASSERT_TRUE(p.picture());
        EXPECT_TRUE(p.picture()->shown());
    }
}

// A canvas made ready while the screen must still show the text (the host's hold) sends
// nothing then, and goes out when the program waits exactly as it would have unprepared; a
// canvas drawn on after it was made ready goes out as it is now, never as it was.
TEST_F(Presenting, ACanvasMadeReadyGoesOutOnlyWhenTheProgramWaitsAndAsItIsThen) {
    TerminalEnvironment sixelEnvironment;
    sixelEnvironment.term = "mlterm";
    sixelEnvironment.sixel = true;
    const TerminalCapabilities sixel{sixelEnvironment};
    struct Case {
        const char* what;
        const TerminalCapabilities& capabilities;
        TerminalGeometry geometry;
    };
    const Case cases[] = {
        {"kitty", capabilities, geometry(31, 80)},
        {"sixel", sixel, geometry(31, 80)},
        {"sixel, twice the canvas", sixel, geometry(62, 170)},
        {"cells (no cell size)", capabilities, {{31, 80}, std::nullopt}},
    };
    // What a presenter sends for the text screen, then the canvas, when the program waits; the
    // first `prepared` of the canvases taken are made ready as they come.
    auto sent = [&](const Case& c, const std::vector<Frame>& canvases, std::size_t prepared) {
        Recorded to;
        CanvasPresenter p(to, c.capabilities, ScreenRenderer(ColorMode::TrueColor), c.geometry);
        p.present(textFrame('C'));
        for (std::size_t i = 0; i < canvases.size(); ++i) {
            p.take(canvases[i]);
            if (i < prepared) {
                const std::size_t before = to.events.size();
                p.prepareCanvas();
                p.prepareCanvas();
                EXPECT_EQ(to.events.size(), before) << "nothing is sent while it is made ready";
            }
        }
        p.aboutToWait();
        return to.written();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string unprepared = sent(c, {fullCanvasFrame()}, 0);
        EXPECT_EQ(sent(c, {fullCanvasFrame()}, 1), unprepared);
        EXPECT_EQ(sent(c, {canvasFrame(4), fullCanvasFrame()}, 1), unprepared)
            << "drawn on after it was made ready";
        EXPECT_EQ(sent(c, {canvasFrame(4), fullCanvasFrame()}, 2), unprepared)
            << "made ready again";
        EXPECT_NE(sent(c, {canvasFrame(4)}, 0), unprepared) << "the canvases differ";
    }
}

// A terminal whose largest sixel is smaller than the smallest picture shown gets the cell
// picture, and its notice names the size of that.
TEST_F(Presenting, ASixelLimitBelowThePictureThatReadsGivesTheCellPicture) {
    TerminalEnvironment env;
    env.term = "xterm";
    env.sixel = true;
    TerminalCapabilities sixel{env};
    sixel.take({Kind::GraphicsSettings, "?2;0;300;300"});
    CanvasPresenter p(out, sixel, ScreenRenderer(ColorMode::TrueColor), geometry(31, 80));
    p.setNoticeWriter(factsNotice);
    p.present(fullCanvasFrame());
    p.aboutToWait();
    EXPECT_FALSE(p.picture());
    EXPECT_FALSE(p.showsNotice());
    EXPECT_EQ(p.renderer().rowsNeeded(), CanvasRows);
    out.clear();
    p.resized(geometry(24, 80));
    EXPECT_TRUE(p.showsNotice());
    EXPECT_NE(out.written().find("The canvas needs 80 x 30."), std::string::npos) << out.written();
    EXPECT_EQ(out.written().find("sharp"), std::string::npos) << out.written();
}

} // namespace
} // namespace molveran

namespace molveran {
namespace {

// The status line stands on the row just below the canvas, across the picture's width, where
// the terminal has that row: under the cell picture and under a pixel picture alike.
TEST_F(Presenting, TheStatusLineStandsOnTheRowBelowTheCanvasWhereThereIsOne) {
    struct Case {
        const char* name;
        TerminalGeometry geometry;
        std::optional<std::string> where; // the cursor position it is written at, if anywhere
        std::size_t width;                // the cells it takes
    };
    const Case cases[] = {
        {"cells with rows to spare", {{34, 80}, std::nullopt}, vt::cursorPosition(32, 0), 80},
        // The last cell of the terminal's last row stays unwritten: a terminal could scroll.
        {"cells with the last row free", {{32, 80}, std::nullopt}, vt::cursorPosition(31, 0), 79},
        {"cells filling the terminal", {{30, 80}, std::nullopt}, std::nullopt, 0},
        {"kitty with a row to spare", geometry(31, 80), vt::cursorPosition(30, 0), 79},
        {"kitty filling the terminal", geometry(30, 80), std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out.clear();
        CanvasPresenter p = make(c.geometry);
        p.setStatusLine("holds: 151 Hz");
        p.present(fullCanvasFrame());
        p.aboutToWait();
        const std::string written = out.written();
        const std::size_t text = written.find("holds: 151 Hz");
        if (!c.where) {
            EXPECT_EQ(text, std::string::npos);
            continue;
        }
        ASSERT_NE(text, std::string::npos);
        EXPECT_NE(written.rfind(*c.where, text), std::string::npos);
        // The rest of its width is blank, and the terminal's colours come back.
        EXPECT_EQ(written.substr(text, c.width + 4),
                  "holds: 151 Hz" + std::string(c.width - 13, ' ') + "\x1b[0m");
    }
}

TEST_F(Presenting, TheStatusLineChangesAtOnceWhileTheCanvasStandsAndNeverOnTheTextScreen) {
    CanvasPresenter p = make({{32, 80}, std::nullopt});
    p.present(fullCanvasFrame());
    p.aboutToWait();
    out.clear();
    p.setStatusLine("checking");
    EXPECT_NE(out.written().find(vt::cursorPosition(31, 0) + "\x1b["), std::string::npos);
    EXPECT_NE(out.written().find("checking "), std::string::npos);
    out.clear();
    // Longer than the picture is wide: cut to fit.
    p.setStatusLine(std::string(100, 'x'));
    EXPECT_NE(out.written().find(std::string(76, 'x') + "..."), std::string::npos);
    EXPECT_EQ(out.written().find(std::string(77, 'x')), std::string::npos);
    out.clear();
    p.present(textFrame('T'));
    p.setStatusLine("holds");
    EXPECT_EQ(out.written().find("holds"), std::string::npos);
}

// With the ASCII symbols (a terminal whose character set is not UTF-8) the cell picture, the
// characters printed on the canvas and the status line go out in ASCII alone, each character
// in its one cell.
TEST_F(Presenting, WithTheAsciiSymbolsNothingAboveAsciiGoesOut) {
    CanvasPresenter p = make({{32, 80}, std::nullopt});
    p.setSymbolSet(SymbolSet::Ascii);
    Frame canvas = fullCanvasFrame();
    canvas.glyph(20, 10) = {234, 15}; // the ohm sign, printed after "4.7 K"
    canvas.drawing.push_back(drawn::Text{20, 10, 234, 15});
    for (int i = 0; i < 5; ++i) {
        canvas.glyph(20, 5 + i) = {static_cast<std::int16_t>("4.7 K"[i]), 15};
        canvas.drawing.push_back(drawn::Text{20, 5 + i, static_cast<std::uint8_t>("4.7 K"[i]), 15});
    }
    p.setStatusLine("R2 and R3 (6.8 K\u03a9) \u2014 holds");
    p.present(canvas);
    p.aboutToWait();
    const std::string written = out.written();
    for (std::size_t i = 0; i < written.size(); ++i) {
        ASSERT_LT(static_cast<unsigned char>(written[i]), 0x80)
            << "byte " << i << " after " << ::testing::PrintToString(written.substr(0, i));
    }
    EXPECT_NE(written.find("R2 and R3 (6.8 KR) - holds  "), std::string::npos);
    EXPECT_NE(written.find("4.7 KR"), std::string::npos) << ::testing::PrintToString(written);
}

} // namespace
} // namespace molveran
