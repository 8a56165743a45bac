#pragma once

#include "platform/Host.h"
#include "screen/FailureReport.h"
#include "screen/TextSurface.h"

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// The character display and the keyboard: the cursor and printing engine with its scrolling
// print window, line input with editing, key polling, the bell, small text helpers, the fatal
// error report and the end of the process. The same engine prints on the text screen and on
// the text grid of the graphics canvas; only the surface differs.
class TextScreen {
public:
    explicit TextScreen(Host& host);
    TextScreen(const TextScreen&) = delete;
    TextScreen& operator=(const TextScreen&) = delete;

    // Display modes.
    void setTextMode();
    // Used by the graphics canvas: makes it the surface of the engine (cursor home).
    void showGraphics(TextSurface& canvas);
    DisplayMode mode() const { return frame_.mode; }

    void clearScreen();
    void setColors(int foreground, int background);
    void moveCursor(int row, int column);
    void printText(std::string_view text, bool lineEnd);
    // The program's usual way to print: the text at a row and column, then a line end.
    void printAt(int row, int column, std::string_view text);
    std::string readLine(std::string_view prompt);
    std::string pollKey();
    // Blocks until a key is in the type-ahead queue, without taking it. A loop around pollKey
    // waits here between polls instead of spinning.
    void waitForKeyPress();
    void soundBell();

    std::string repeatChar(int count, int code);
    std::string leftChars(std::string_view text, int count);

    // A number in its display format, with one blank after it.
    void printNumber(float value);

    // The report of a fatal error at a named address (a table fault, a number that cannot be
    // read), or at the calling site of the screen services.
    [[noreturn]] void fatalError(std::string_view text, std::uint32_t address);
    [[noreturn]] void fatalError(std::string_view text, SourceSite where = SourceSite::current());
    [[noreturn]] void endProgram();

    // State, for the canvas and for tests.
    int cursorRow() const { return row_; }
    int cursorColumn() const { return column_; }
    int foreground() const { return foreground_; }
    int background() const { return background_; }
    const Frame& frame() const { return frame_; }
    Frame& frame() { return frame_; }
    // Marks the frame as changed; it reaches the host before the next wait, or at once on the
    // text screen.
    void touch() { dirty_ = true; }
    // Hands the frame to the host now if it changed.
    void present();

    // The location shown in a fatal error report: two groups of four hexadecimal digits that
    // name the source file and line of the failing call.
    static std::string failureAddress(const SourceSite& where);

    static constexpr auto keyPause = std::chrono::milliseconds(500);

private:
    // Line input edits the line on the engine's cells.
    friend class LineEditor;

    struct Position {
        int row;
        int column;
        bool operator==(const Position&) const = default;
    };

    class TextCells;

    // The engine.
    void writeChar(std::uint8_t ch);
    void writeChars(std::string_view text);
    void printItem(std::string_view text);
    void lineEnd();
    int printWindowLast() const { return surface_->rows() - 1; }

    // Keys.
    std::optional<Key> takeKey(bool wait);
    std::optional<Key> fromHost(std::optional<Host::Clock::time_point> deadline);
    void emptyTypeAhead();
    void waitForAnyKey();
    [[noreturn]] void breakProgram();
    // The end of a fatal error or Break report: "Hit any key to return to system", the key,
    // and the end of the process with the status.
    [[noreturn]] void endAfterAKey(int status);
    [[noreturn]] void endProcess(int status);

    void afterOutput();
    void showCursor(std::optional<Position> at, bool insert);
    void checkRange(bool ok, const SourceSite& where);

    Host& host_;
    Frame frame_;
    std::unique_ptr<TextSurface> textSurface_;
    TextSurface* surface_;
    int row_ = 1;
    int column_ = 1;
    int foreground_ = 7;
    int background_ = 0;
    bool dirty_ = true;
    // The status of the report that is waiting for its key, if one is.
    std::optional<int> reportStatus_;
    std::deque<Key> typeAhead_;
    // Called after every scroll of the print window; the line editor keeps its slots with it.
    std::function<void()> onScroll_;
};

} // namespace molveran
