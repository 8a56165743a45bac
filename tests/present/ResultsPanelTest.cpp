/*
 * Checks the parts list printed beside a drawn schematic, and the yes/no prompt after it, on a
 * scripted in-memory host. The design is drawn first and its list shown second, on one canvas, and
 * the tests read the outcome back from the screen's cells, the record and the host. Keys have to
 * be typed before the list is shown, since showPartsList comes back only with an answer: yes
 * returns normally, no arrives as a ProgramEnd whose status is passed on, and a script that runs
 * dry throws ScriptEnded. Tests of values share one fixture, while those of the answer loop build
 * fresh stages for a run.
 */
#include "present/ResultsPanel.h"
#include "control/TitleBar.h"
#include "platform/MemoryHost.h"
#include "present/SchematicPlotter.h"
#include "screen/ProgramEnd.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace molveran {
namespace {

// In the expected texts, "_" stands for one blank and "~" for the ohm sign (code 234).
std::string shown(std::string s) {
    // Works on the by-value copy, one byte for one cell, so "_4.7_K~" becomes the seven cells "
    // 4.7 K" plus code 234 and can be compared directly with a glyph row.
    for (char& c : s) {
        c = c == '_' ? ' ' : c == '~' ? '\xEA' : c;
    }
    return s;
}

class ResultsPanelTest : public ::testing::Test {
protected:
    ResultsPanelTest() {
        // A baseline design in base units (volts, hertz, farads, ohms); 1e-7 farad is the 0.1 uf
        // of the list. Tests overwrite just the fields they are about.
        record.transistorPart = "2N3904";
        record.supplyVolts = 9;
        record.frequencyHz = 1000;
        record.tolerancePercent = 5;
        record.timingCapacitor = 1e-7f;
        record.baseResistor = 68000;
        record.collectorResistor = 4700;
    }

    // Draws the schematic and shows the parts list; the program's exit status if it ended.
    std::optional<int> show() {
        // Has to come before the list, which is printed into the panel that this drawing lays out.
        // On a repeated call it also replaces the previous list.
        plotter.drawSchematic(record);
        try {
            panel.showPartsList(record);
        } catch (const ProgramEnd& end) {
            return end.status;
        }
        // An empty result means the user asked for another design, which keeps it apart from an
        // exit status of 0. ScriptEnded is not caught here, so a test that forgets to type an
        // answer fails instead of hanging.
        return std::nullopt;
    }

    // What the canvas shows from column 10 of a row, without trailing blanks.
    std::string valueText(int row) const {
        // Offset 9 is column 10, where the sign or leading blank of a value stands. On a row that
        // is blank from there on, find_last_not_of gives npos, npos + 1 wraps to 0, and the result
        // is an empty string.
        std::string s = test::glyphRowText(screen.frame(), row).substr(9);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    std::string labelText(int row) const {
        // Columns 3 to 7 only, so the label ends before the divider's column 8 and cannot pick up
        // part of a value.
        std::string s = test::glyphRowText(screen.frame(), row).substr(2, 5);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }

    // The order of these members matters: each stage is built from ones declared above it, and C++
    // initialises members in the order of declaration.
    MemoryHost host;
    TextScreen screen{host};
    GraphicsCanvas canvas{screen};
    SchematicPlotter plotter{screen, canvas};
    ResultsPanel panel{screen, canvas, titleBar};
    DesignRecord record;
};

TEST_F(ResultsPanelTest, ResistorsShowInOhmsKilohmsOrMegohms) {
    struct Case {
        float ohms;
        const char* text; // from column 10
    };
    // The cases sit around the changes of unit: 680 is still in ohms but 999 is already .9990001
    // K, 999999 is still in K and 1000000 is 1 M. Past 22 megohms the value falls back to plain
    // ohms, in exponent form. Endings such as 8.200001 are the expected single-precision results
    // and must not be rounded away.
    const Case cases[] = {
        {300, "_300_~"},      {680, "_680_~"},        {999, "_.9990001_K~"},     {1000, "_1_K~"},
        {4700, "_4.7_K~"},    {8200, "_8.200001_K~"}, {999999, "_999.999_K~"},   {1000000, "_1_M~"},
        {6800000, "_6.8_M~"}, {22000000, "_22_M~"},   {22100000, "_2.21E+07_~"},
    };
    for (const Case& c : cases) {
        record.collectorResistor = c.ohms;
        // Giving both resistors the same value lets one loop check the four rows. Which resistor
        // belongs to which row is settled in CollectorAndBaseResistorsStandOnTheirOwnRows.
        record.baseResistor = c.ohms;
        host.type("y");
        ASSERT_EQ(show(), std::nullopt);
        for (int row : {17, 18, 19, 20}) {
            EXPECT_EQ(valueText(row), shown(c.text)) << c.ohms << " ohms, row " << row;
        }
        EXPECT_EQ(labelText(17), "R1");
        EXPECT_EQ(labelText(18), "R2");
        EXPECT_EQ(labelText(19), "R3");
        EXPECT_EQ(labelText(20), "R4");
    }
}

TEST_F(ResultsPanelTest, CapacitorsShowInPicofaradsOrMicrofarads) {
    struct Case {
        float farads;
        const char* text;
    };
    // The change of unit lies between 9e-9, still shown as 9000 pf, and 1e-7, shown as .1 uf. Both
    // capacitor rows show the single timingCapacitor value.
    const Case cases[] = {
        {1e-4f, "_100_uf"},  {1e-6f, "_1_uf"},   {1e-7f, "_.1_uf"}, {1e-9f, "_1000_pf"},
        {1e-10f, "_100_pf"}, {1e-11f, "_10_pf"}, {5e-12f, "_5_pf"}, {9e-9f, "_9000_pf"},
    };
    for (const Case& c : cases) {
        record.timingCapacitor = c.farads;
        host.type("y");
        ASSERT_EQ(show(), std::nullopt);
        EXPECT_EQ(valueText(21), shown(c.text)) << c.farads;
        EXPECT_EQ(valueText(22), shown(c.text)) << c.farads;
        // An exact comparison of floats is right here: the field must not have been scaled and
        // scaled back, which could change its last bit.
        EXPECT_EQ(record.timingCapacitor, c.farads);
    }
    EXPECT_EQ(labelText(21), "C1");
    EXPECT_EQ(labelText(22), "C2");
}

TEST_F(ResultsPanelTest, FrequenciesShowInHertzKilohertzOrMegahertz) {
    struct Case {
        float hertz;
        const char* text;
    };
    // 999.9 stays in hertz while exactly 1000 moves to kHz, and exactly 1000000 moves to MHz, so
    // the limits belong to the larger unit.
    const Case cases[] = {
        {0.001f, "_.001_Hz"},    {999.9f, "_999.9_Hz"},    {1000, "_1_kHz"},
        {8200, "_8.200001_kHz"}, {99999, "_99.99901_kHz"}, {1000000, "_1_MHz"},
        {2200000, "_2.2_MHz"},   {112000000, "_112_MHz"},
    };
    for (const Case& c : cases) {
        record.frequencyHz = c.hertz;
        host.type("y");
        ASSERT_EQ(show(), std::nullopt);
        EXPECT_EQ(valueText(24), shown(c.text)) << c.hertz;
    }
    EXPECT_EQ(labelText(24), "Freq");
}

TEST_F(ResultsPanelTest, SupplyShowsItsSignForPnp) {
    struct Case {
        bool isPnp;
        float volts; // as entered: negative for PNP
        const char* label;
        const char* text;
    };
    // The sign is printed apart from the magnitude: -9 gives a minus in column 10, a blank, then 9
    // in column 12, while +9 gives a blank in column 10 and 9 in column 11. The label carries a
    // minus of its own.
    const Case cases[] = {
        {false, 9, "Vcc", "_9_Volts"},
        {true, -9, "-Vcc", "-_9_Volts"},
        {true, -12, "-Vcc", "-_12_Volts"},
        {false, 1.5f, "Vcc", "_1.5_Volts"},
    };
    for (const Case& c : cases) {
        record.isPnp = c.isPnp;
        record.supplyVolts = c.volts;
        host.type("y");
        ASSERT_EQ(show(), std::nullopt);
        EXPECT_EQ(labelText(23), c.label);
        EXPECT_EQ(valueText(23), shown(c.text));
    }
}

TEST_F(ResultsPanelTest, ValuesAreScaledForDisplayOnly) {
    host.type("y");
    ASSERT_EQ(show(), std::nullopt);
    // 4700 ohms shows as the single 4.7000003 K, 1000 Hz as 1 kHz; the design keeps its units.
    EXPECT_EQ(valueText(17), shown("_4.7_K~"));
    EXPECT_EQ(valueText(24), shown("_1_kHz"));
    EXPECT_EQ(record.collectorResistor, 4700.0f);
    EXPECT_EQ(record.baseResistor, 68000.0f);
    EXPECT_EQ(record.frequencyHz, 1000.0f);
    EXPECT_EQ(record.timingCapacitor, 1e-7f);
    EXPECT_EQ(record.supplyVolts, 9.0f);
}

TEST_F(ResultsPanelTest, CollectorAndBaseResistorsStandOnTheirOwnRows) {
    // Two clearly different values, so that swapped rows would show: the collector resistor
    // belongs on the outer rows 17 and 20, the base resistor on 18 and 19.
    record.collectorResistor = 4700;
    record.baseResistor = 68000;
    host.type("y");
    ASSERT_EQ(show(), std::nullopt);
    EXPECT_EQ(valueText(17), shown("_4.7_K~"));
    EXPECT_EQ(valueText(18), shown("_68_K~"));
    EXPECT_EQ(valueText(19), shown("_68_K~"));
    EXPECT_EQ(valueText(20), shown("_4.7_K~"));
}

TEST_F(ResultsPanelTest, LayoutAndColours) {
    host.type("y");
    ASSERT_EQ(show(), std::nullopt);
    const Frame& f = screen.frame();
    EXPECT_EQ(test::glyphRowText(f, 1),
              "                    VEKT - TRANSISTOR ASTABLE MULTIVIBRATOR                     ");
    EXPECT_EQ(test::glyphRowText(f, 15).substr(0, 20), "  Q1      2N3904    ");
    EXPECT_EQ(test::glyphRowText(f, 16).substr(0, 20), "  Q2      2N3904    ");
    EXPECT_EQ(test::glyphRowText(f, 28).substr(24, 30), "Do you wish to do another Y/N ");
    for (int column = 1; column <= 80; ++column) {
        // The expected cell borrows the character actually shown, so this compares the colour
        // alone, over the blanks of the title row too.
        EXPECT_EQ(f.glyph(1, column), (GlyphCell{f.glyph(1, column).ch, 14})) << column;
    }
    EXPECT_EQ(f.glyph(17, 3).fg, 14);
    EXPECT_EQ(f.glyph(28, 25), (GlyphCell{'D', 14}));
    // Column 8, where the divider runs, stays free of text on every row of the list.
    for (int row = 15; row <= 24; ++row) {
        // Column 8 covers pixels 56 to 63 and the divider runs at x = 60, so a character there,
        // even a blank, would paint its cell over the line. The sample is taken mid-cell: row 15
        // gives y = 14 * 16 + 8 = 232.
        EXPECT_FALSE(f.glyph(row, 8).hasChar()) << row;
        EXPECT_EQ(canvas.pixel(60, (row - 1) * 16 + 8), 15) << row;
    }
    EXPECT_EQ(canvas.foregroundColor(), 14);
    EXPECT_EQ(screen.cursorRow(), 29);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_FALSE(host.lastFrame().cursor.visible);
}

// ---- The answer loop -----------------------------------------------------------------------

// The stages on a fresh host, for the cases of the answer loop.
struct Stages {
    // The same chain as in the fixture, but new for each run, so that the keys left, the bell
    // count and the last frame belong to that run alone.
    MemoryHost host;
    TextScreen screen{host};
    GraphicsCanvas canvas{screen};
    SchematicPlotter plotter{screen, canvas};
    ResultsPanel panel{screen, canvas, titleBar};

    // Draws and shows the design; the exit status when the program ended.
    std::optional<int> run(DesignRecord record) {
        plotter.drawSchematic(record);
        try {
            panel.showPartsList(record);
        } catch (const ProgramEnd& end) {
            return end.status;
        }
        return std::nullopt;
    }
};

// The last two entries are extended keys whose scan code equals the number of a letter. They guard
// against a loop that compares the code without checking what kind of key it is.
const Key ignoredKeys[] = {
    Key::character('\r'),
    Key::character(' '),
    Key::character('7'),
    Key::character('a'),
    Key::character('Q'),
    Key::character('S'),
    Key::character('.'),
    Key::character(0),
    Key::character(234),
    Key::character(keycode::Escape),
    Key::character(keycode::Backspace),
    Key::character(keycode::Tab),
    Key::extended(scan::Up),
    Key::extended(scan::Left),
    Key::extended(scan::Home),
    Key::extended(scan::Del),
    Key::extended(scan::F1),
    Key::extended(scan::F10),
    Key::extended(scan::F12),
    Key::extended('Y'),
    Key::extended('N'),
};

TEST_F(ResultsPanelTest, YesInEitherCaseReturnsAndLeavesLaterKeys) {
    for (const char* yes : {"y", "Y"}) {
        Stages s;
        // The two keys behind the answer must stay queued for whatever reads next; if the loop
        // read on, the n would end the program.
        s.host.type(yes).type("nq");
        EXPECT_EQ(s.run(record), std::nullopt) << yes;
        EXPECT_EQ(s.host.keysLeft(), 2u) << yes;
        EXPECT_EQ(s.screen.mode(), DisplayMode::Graphics);
    }
}

TEST_F(ResultsPanelTest, NoInEitherCaseEndsTheProgramOnAClearTextScreen) {
    for (const char* no : {"n", "N"}) {
        Stages s;
        s.host.type(no).type("y");
        EXPECT_EQ(s.run(record), 0) << no;
        EXPECT_EQ(s.host.keysLeft(), 1u) << no;
        const Frame& f = s.host.lastFrame();
        EXPECT_EQ(f.mode, DisplayMode::Text);
        for (int row = 1; row <= TextRows; ++row) {
            EXPECT_EQ(test::rowText(f, row), std::string(80, ' ')) << no << ", row " << row;
        }
    }
}

TEST_F(ResultsPanelTest, OtherKeysAreDroppedWithoutEchoOrBell) {
    Stages quiet;
    // With no key at all the run stops at the prompt. Its picture is the reference that the runs
    // with ignored keys must match exactly.
    EXPECT_THROW(quiet.run(record), ScriptEnded);

    // The same keys typed ahead, and typed one by one while the program waits.
    for (bool typedAhead : {true, false}) {
        Stages s;
        for (Key k : ignoredKeys) {
            if (!typedAhead) {
                s.host.pause();
            }
            s.host.type(k);
        }
        EXPECT_THROW(s.run(record), ScriptEnded);
        // No keys left shows that the ignored ones were really consumed; the equal pixels and
        // glyphs below show that they left no trace.
        EXPECT_EQ(s.host.keysLeft(), 0u);
        EXPECT_EQ(s.host.bellCount(), 0);
        EXPECT_EQ(s.host.lastFrame().pixels, quiet.host.lastFrame().pixels);
        EXPECT_EQ(s.host.lastFrame().glyphs, quiet.host.lastFrame().glyphs);
    }
}

TEST_F(ResultsPanelTest, KeysTypedAheadAreExaminedInOrder) {
    struct Case {
        const char* typed;
        std::optional<int> status;
        std::size_t left;
    };
    // In "ab y n" the a, b and first blank are dropped, y answers, and the blank and n remain,
    // hence 2. In "xnY" the n comes first and ends the program with status 0, leaving the Y.
    const Case cases[] = {
        {"ab y n", std::nullopt, 2},
        {"xyzN", std::nullopt, 2},
        {"xnY", 0, 1},
        {"\r\rN", 0, 0},
    };
    for (const Case& c : cases) {
        Stages s;
        s.host.type(c.typed);
        EXPECT_EQ(s.run(record), c.status) << c.typed;
        EXPECT_EQ(s.host.keysLeft(), c.left) << c.typed;
    }
}

TEST_F(ResultsPanelTest, AnswerTypedLaterIsTakenAfterTheWait) {
    Stages s;
    s.host.type("k").pause().type("z").pause().type("Y").type("n");
    EXPECT_EQ(s.run(record), std::nullopt);
    EXPECT_EQ(s.host.keysLeft(), 1u);
}

TEST_F(ResultsPanelTest, WaitsInTheHostWhenNoKeyIsThere) {
    // With no key the loop must block in the host (where the script then ends) instead of
    // polling for ever.
    Stages s;
    EXPECT_THROW(s.run(record), ScriptEnded);
    EXPECT_EQ(test::glyphRowText(s.host.lastFrame(), 28).substr(24, 30),
              "Do you wish to do another Y/N ");
}

TEST_F(ResultsPanelTest, BreakAtThePromptEndsTheProgramAfterAKey) {
    Stages s;
    // The y typed ahead must not count as the answer to the prompt: it is discarded, and the x
    // that comes after the wait is the key that ends the program. Had the y been taken, the run
    // would return an empty result and leave the x.
    s.host.type({Key::breakKey()}).type("y").pause().type("x");
    EXPECT_EQ(s.run(record), 0);
    EXPECT_EQ(s.host.keysLeft(), 0u);
    EXPECT_EQ(s.host.lastFrame().mode, DisplayMode::Text);
}

} // namespace
} // namespace molveran
