// Random key streams through line input: printable characters, Enter, Backspace, Esc, the
// editing keys, commas and quotes (so "Redo from start" comes up), and Break.
//
// The first two bytes choose where the line starts and the third the prompt; the rest are the
// keys. Every reply is at most 255 characters, the cursor stays on the screen, and the row
// below the print window never changes when the line starts above it.

#include "FuzzCheck.h"
#include "platform/MemoryHost.h"
#include "screen/ProgramEnd.h"
#include "screen/TextScreen.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using namespace molveran;
using molveran::fuzz::check;

namespace {

std::string rowText(const Frame& f, int row) {
    std::string s;
    for (int c = 1; c <= TextColumns; ++c) {
        s += static_cast<char>(f.cell(row, c).ch);
    }
    return s;
}

// No prompt (the form's questions), the retry prompt, and one longer than a row.
const std::array<std::string, 3> prompts = {"", " Press <ENTER> to try again.",
                                            std::string(90, 'p')};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const int row = 1 + data[0] % TextRows;
    const int column = 1 + data[1] % TextColumns;
    const std::string_view prompt = prompts[data[2] % prompts.size()];

    MemoryHost host;
    for (Key k : fuzz::keysOf(data + 3, size - 3)) {
        host.type(k);
    }
    // The key that "Hit any key to return to system" waits for after a Break.
    host.pause().type("x");

    TextScreen screen(host);
    screen.setColors(14, 1);
    screen.moveCursor(TextRows, 1);
    screen.printText(std::string(TextColumns, '#'), false);
    const std::string lastRow = rowText(screen.frame(), TextRows);
    screen.setColors(15, 1);
    screen.moveCursor(row, column);

    try {
        for (;;) {
            std::string reply = screen.readLine(prompt);
            check(reply.size() <= 255, "a reply of at most 255 characters");
            check(screen.cursorRow() >= 1 && screen.cursorRow() <= TextRows, "cursor row");
            check(screen.cursorColumn() >= 1 && screen.cursorColumn() <= TextColumns + 1,
                  "cursor column");
            if (row < TextRows) {
                check(rowText(screen.frame(), TextRows) == lastRow,
                      "the row below the print window keeps its contents");
            }
        }
    } catch (const ScriptEnded&) {
    } catch (const ProgramEnd& end) {
        check(end.status == 0, "Break ends with status 0");
    }
    check(!screen.frame().cursor.visible || screen.frame().cursor.row >= 1, "cursor on screen");
    return 0;
}
