#pragma once

#include "design/DesignRecord.h"
#include "screen/GraphicsCanvas.h"
#include "screen/TextScreen.h"

#include <initializer_list>
#include <string_view>

namespace molveran {

// Draws the circuit diagram of the designed multivibrator on the graphics canvas: the white
// frame around the blue field, the black parts-list panel with its divider, the two transistors
// (NPN or PNP emitter marks), resistors, capacitors, wiring, junctions, terminals and labels. The
// picture is fixed apart from the emitter marks and the supply label.
class SchematicPlotter {
public:
    SchematicPlotter(TextScreen& screen, GraphicsCanvas& canvas);

    // Leaves the canvas showing, the foreground colour 15 and the text cursor at row 8, column 1.
    void drawSchematic(const DesignRecord& record);

private:
    void drawFrameAndPanel();
    void drawCircuit(bool isPnp);
    void drawEmitterMarks(bool isPnp, bool secondTransistor);
    void drawLabels(bool isPnp);

    // A point at start, then each drawing command string in turn; the zig-zag of a resistor
    // stands in the list as one entry.
    void path(Point start, std::initializer_list<std::string_view> strings);

    TextScreen& screen_;
    GraphicsCanvas& canvas_;
};

} // namespace molveran
