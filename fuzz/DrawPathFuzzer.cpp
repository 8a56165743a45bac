// Drawing command strings on the graphics canvas.
//
// The first four bytes place the pen (two 16-bit coordinates, so it may start far off the
// screen) and the rest is the command string. A string either draws and leaves the pen at a
// coordinate the mode can hold, or is refused with "Illegal function call" before it draws
// anything: the report then waits for a key and the program ends with status 255. What it drew
// is all in the frame's display list: replayed on a fresh canvas, the list gives the same pixels,
// and the terminal's cell picture draws it within its grid.

#include "FuzzCheck.h"
#include "platform/MemoryHost.h"
#include "platform/terminal/picture/CellDrawing.h"
#include "screen/GraphicsCanvas.h"
#include "screen/ProgramEnd.h"
#include "screen/TextScreen.h"
#include "support/DisplayReplay.h"

#include <cstdint>
#include <string_view>

using namespace molveran;
using molveran::fuzz::check;

namespace {

std::int16_t coordinate(const std::uint8_t* bytes) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

bool holds(int value) {
    return value >= -32768 && value <= 32767;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    MemoryHost host;
    // The key that "Hit any key to return to system" waits for.
    host.pause().type("x");
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    canvas.enterGraphicsMode();
    canvas.plotPoint({coordinate(data), coordinate(data + 2)});
    std::string_view commands(reinterpret_cast<const char*>(data + 4), size - 4);
    try {
        canvas.drawPath(commands);
        Point pen = canvas.penPosition();
        check(holds(pen.x) && holds(pen.y), "the pen stays within the mode's coordinates");
        check(test::replayedPixels(screen.frame().drawing) == screen.frame().pixels,
              "the display list replayed gives the pixels drawn");
        for (const ZigZagRun& z : drawInCells(screen.frame().drawing).zigZags) {
            check(z.column >= 0 && z.column < CanvasColumns && z.firstRow >= 0 &&
                      z.lastRow < CanvasRows,
                  "the cell picture stays in its grid");
        }
        screen.present();
    } catch (const ProgramEnd& end) {
        check(end.status == 255, "a refused string is a fatal error");
    }
    return 0;
}
