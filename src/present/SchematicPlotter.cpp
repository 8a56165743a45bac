#include "present/SchematicPlotter.h"

#include <array>

namespace molveran {

namespace {

constexpr int white = 15;
constexpr int blue = 1;
constexpr int black = 0;

// Stands for the resistor zig-zag in a list of drawing command strings.
constexpr std::string_view zigzag = "Z";

// A resistor body drawn upwards from (x, 140) of its lead: through (x + 5, 135), (x - 5, 125),
// ... (x - 5, 85) to (x, 80), 60 pixels high and 10 wide.
constexpr std::array<std::string_view, 7> zigzagStrings = {"E5",  "H10", "E10", "H10",
                                                           "E10", "H10", "E5"};

} // namespace

SchematicPlotter::SchematicPlotter(TextScreen& screen, GraphicsCanvas& canvas)
    : screen_(screen), canvas_(canvas) {}

void SchematicPlotter::drawSchematic(const DesignRecord& record) {
    canvas_.enterGraphicsMode();
    canvas_.setForegroundColor(white);
    drawFrameAndPanel();
    drawCircuit(record.isPnp);
    drawLabels(record.isPnp);
}

void SchematicPlotter::drawFrameAndPanel() {
    // The fills come before anything is drawn inside what they fill.
    canvas_.drawBox({1, 18}, {638, 463});
    canvas_.floodFill({2, 19}, blue, white);
    canvas_.drawBox({8, 220}, {180, 385});
    canvas_.floodFill({9, 221}, black, white);
    // The divider between the designators and the values of the parts list.
    path({60, 220}, {"D165"});
}

void SchematicPlotter::drawCircuit(bool isPnp) {
    canvas_.drawCircle({500, 210}, 20); // Q2
    path({490, 200}, {"D20"});          // base bar of Q2
    path({490, 210}, {"L89"});          // base lead of Q2
    canvas_.drawCircle({250, 210}, 20); // Q1
    // Collector of Q1, R1 and its lead up to the rail.
    path({260, 205}, {"H15", "U50", zigzag, "U31"});
    path({260, 200}, {"D20"}); // base bar of Q1
    // Collector of Q2, R4, and the supply rail leftwards to the supply terminal.
    path({490, 205}, {"E15", "U50", zigzag, "U30", "L260", "L32"});
    path({505, 160}, {"R50"}); // to the right output terminal
    path({505, 160}, {"L50"}); // to C2
    path({455, 150}, {"D20"}); // plates of C2
    path({450, 150}, {"D20"});
    // From C2 to the node under R3, then the crossing wire to Q1's base, broken where the other
    // wire passes through it.
    path({450, 160}, {"L50", "G22"});
    path({372, 188}, {"G22", "L89"});
    path({400, 160}, {"U20", zigzag, "U29"}); // R3
    // The unbroken crossing wire from Q2's base lead to the node under R2, then R2.
    path({400, 210}, {"H50", "U20", zigzag, "U29"});
    path({350, 160}, {"L50"}); // to C1
    path({300, 150}, {"D20"}); // plates of C1
    path({295, 150}, {"D20"});
    path({295, 160}, {"L100"}); // through Q1's collector node to the left output terminal
    // Emitter of Q2 and its ground symbol.
    path({490, 215}, {"F15", "D40"});
    path({495, 270}, {"R20"});
    path({498, 275}, {"R14"});
    path({501, 280}, {"R8"});
    drawEmitterMarks(isPnp, true);
    // Emitter of Q1 and its ground symbol.
    path({260, 215}, {"G15", "D40"});
    drawEmitterMarks(isPnp, false);
    path({235, 270}, {"R20"});
    path({238, 275}, {"R14"});
    path({241, 280}, {"R8"});
    // Junctions and terminals.
    canvas_.drawCircle({245, 50}, 2);
    canvas_.drawCircle({350, 50}, 2);
    canvas_.drawCircle({400, 50}, 2);
    canvas_.drawCircle({210, 50}, 3); // supply terminal
    canvas_.drawCircle({400, 160}, 2);
    canvas_.drawCircle({350, 160}, 2);
    canvas_.drawCircle({245, 160}, 2);
    canvas_.drawCircle({192, 160}, 3); // left output terminal
    canvas_.drawCircle({505, 160}, 2);
    canvas_.drawCircle({558, 160}, 3); // right output terminal
}

void SchematicPlotter::drawEmitterMarks(bool isPnp, bool secondTransistor) {
    if (isPnp) {
        // A tick at the base-bar end of the emitter, on the outer side: a half arrowhead
        // pointing at the bar.
        if (secondTransistor) {
            path({490, 215}, {"R4"});
        } else {
            path({260, 215}, {"L4"});
        }
        return;
    }
    // A small solid arrowhead at the outer end of the emitter, pointing away from the base.
    if (secondTransistor) {
        path({505, 230}, {"U5"});
        path({505, 230}, {"L5"});
        for (Point p : {Point{504, 228}, Point{504, 227}, Point{503, 229}, Point{502, 229}}) {
            canvas_.plotPoint(p);
        }
    } else {
        path({245, 230}, {"U5"});
        for (Point p : {Point{246, 228}, Point{246, 227}, Point{248, 229}}) {
            canvas_.plotPoint(p);
        }
    }
}

void SchematicPlotter::drawLabels(bool isPnp) {
    screen_.printAt(4, 22, isPnp ? "-Vcc" : "+Vcc");
    screen_.printAt(7, 53, "R3");
    screen_.printAt(7, 66, "R4");
    screen_.printAt(15, 59, "Q2");
    screen_.printAt(15, 35, "Q1");
    screen_.printAt(12, 57, "C2");
    screen_.printAt(12, 38, "C1");
    screen_.printAt(11, 72, "Out #1");
    screen_.printAt(7, 41, "R2");
    screen_.printAt(11, 18, "Out #2");
    screen_.printAt(7, 28, "R1");
}

void SchematicPlotter::path(Point start, std::initializer_list<std::string_view> strings) {
    canvas_.plotPoint(start);
    for (std::string_view s : strings) {
        if (s == zigzag) {
            for (std::string_view z : zigzagStrings) {
                canvas_.drawPath(z);
            }
        } else {
            canvas_.drawPath(s);
        }
    }
}

} // namespace molveran
