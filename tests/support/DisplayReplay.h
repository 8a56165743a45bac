#pragma once

// Replays a canvas's display list through the canvas's own operations on a fresh canvas, so
// that a test can see whether the list holds everything that made the pixels.

#include "platform/DisplayList.h"
#include "platform/Frame.h"
#include "platform/MemoryHost.h"
#include "screen/GraphicsCanvas.h"
#include "screen/TextScreen.h"

#include <cstdlib>
#include <string>
#include <type_traits>
#include <variant>

namespace molveran::test {

namespace replay {

// The drawing command that moves the pen along a stroke.
inline std::string command(const drawn::Stroke& s) {
    const int dx = s.to.x - s.from.x;
    const int dy = s.to.y - s.from.y;
    const int sx = (dx > 0) - (dx < 0);
    const int sy = (dy > 0) - (dy < 0);
    static constexpr char letters[3][3] = {
        {'H', 'L', 'G'}, // x step -1; y step -1, 0, +1
        {'U', 'R', 'D'}, // x step 0 (a single pixel: R0)
        {'E', 'R', 'F'}, // x step +1
    };
    return letters[sx + 1][sy + 1] + std::to_string(std::max(std::abs(dx), std::abs(dy)));
}

} // namespace replay

// The pixels that the list draws on a canvas entered afresh.
inline CanvasPixels replayedPixels(const DisplayList& list) {
    MemoryHost host;
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    canvas.enterGraphicsMode();
    for (const DrawnItem& item : list) {
        std::visit(
            [&](const auto& d) {
                using T = std::decay_t<decltype(d)>;
                if constexpr (std::is_same_v<T, drawn::Stroke>) {
                    canvas.setForegroundColor(d.colour);
                    canvas.plotPoint(d.from);
                    canvas.drawPath(replay::command(d));
                } else if constexpr (std::is_same_v<T, drawn::Dot>) {
                    canvas.setForegroundColor(d.colour);
                    canvas.plotPoint(d.at);
                } else if constexpr (std::is_same_v<T, drawn::Circle>) {
                    canvas.drawCircle(d.centre, static_cast<float>(d.radius), d.colour);
                } else if constexpr (std::is_same_v<T, drawn::Box>) {
                    canvas.drawBox(d.corner1, d.corner2, d.colour);
                } else if constexpr (std::is_same_v<T, drawn::Fill>) {
                    canvas.floodFill(d.start, d.paint, d.border);
                } else if constexpr (std::is_same_v<T, drawn::Text>) {
                    canvas.setForegroundColor(d.colour);
                    screen.moveCursor(d.row, d.column);
                    screen.printText(std::string(1, static_cast<char>(d.ch)), false);
                } else {
                    // A line end on the last row of the print window scrolls it.
                    screen.moveCursor(d.lastRow, 1);
                    screen.printText("", true);
                }
            },
            item);
    }
    return screen.frame().pixels;
}

} // namespace molveran::test
