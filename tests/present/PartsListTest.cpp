#include "present/PartsList.h"

#include "control/TitleBar.h"
#include "platform/Cp437.h"
#include "platform/MemoryHost.h"
#include "present/ResultsPanel.h"
#include "present/SchematicPlotter.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molveran {
namespace {

DesignRecord design(const char* part, bool isPnp, float volts, float hertz, float farads,
                    float collector, float base) {
    DesignRecord d;
    d.transistorPart = part;
    d.isPnp = isPnp;
    d.supplyVolts = volts;
    d.frequencyHz = hertz;
    d.timingCapacitor = farads;
    d.collectorResistor = collector;
    d.baseResistor = base;
    return d;
}

// What the panel shows on rows 15 to 24, columns 3 to 22 (the schematic's labels stand to the
// right), as UTF-8 without trailing blanks.
std::vector<std::string> shownOnThePanel(const DesignRecord& d) {
    MemoryHost host;
    host.type("y");
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    SchematicPlotter(screen, canvas).drawSchematic(d);
    ResultsPanel(screen, canvas, titleBar).showPartsList(d);
    std::vector<std::string> rows;
    for (int row = 15; row <= 24; ++row) {
        std::string cells = test::glyphRowText(screen.frame(), row).substr(2, 20);
        cells.erase(cells.find_last_not_of(' ') + 1);
        std::string text;
        for (char c : cells) {
            text += utf8(cp437ToUnicode(static_cast<std::uint8_t>(c)));
        }
        rows.push_back(text);
    }
    return rows;
}

const DesignRecord designs[] = {
    design("2N3904", false, 9, 1000, 1e-7f, 4700, 68000),
    design("2N5087", true, -12, 20, 1e-6f, 12000, 33000),
    design("MPSA56", true, -3, 0.001f, 1e-4f, 300, 6800000),
    design("2N918", false, 3, 112000000, 5e-12f, 1000, 1200),
    design("2N3906", true, -80, 99999, 1e-10f, 82000, 22100000),
};

// The lines are the program's own: the text is exactly what the panel shows beside the
// schematic, for designs of every unit and both types.
TEST(PartsList, TextIsWhatThePanelShows) {
    for (const DesignRecord& d : designs) {
        EXPECT_EQ(partsListText(d), shownOnThePanel(d)) << d.transistorPart;
    }
}

TEST(PartsList, LinesHoldDesignatorsAndValuesWithUnits) {
    const DesignRecord pnp = design("2N5087", true, -12, 8200, 1e-9f, 8200, 680);
    EXPECT_EQ(partsListText(pnp), (std::vector<std::string>{
                                      "Q1      2N5087",
                                      "Q2      2N5087",
                                      "R1      8.200001 KΩ",
                                      "R2      680 Ω",
                                      "R3      680 Ω",
                                      "R4      8.200001 KΩ",
                                      "C1      1000 pf",
                                      "C2      1000 pf",
                                      "-Vcc   - 12 Volts",
                                      "Freq    8.200001 kHz",
                                  }));
    // In the order the panel prints them, with the ohm sign as the code page has it.
    const std::vector<PartsListLine> lines = partsList(pnp);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[2], (PartsListLine{17, "R1", 10, " 8.200001 K\xEA"}));
    EXPECT_EQ(lines[3], (PartsListLine{20, "R4", 10, " 8.200001 K\xEA"}));
    EXPECT_EQ(lines[4], (PartsListLine{18, "R2", 10, " 680 \xEA"}));
    EXPECT_EQ(lines[0], (PartsListLine{15, "Q1", 11, "2N5087"}));
}

} // namespace
} // namespace molveran
