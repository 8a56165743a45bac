#pragma once

// A program in a pseudo-terminal, read by libvterm, typed at as a user would, and measured from
// outside (every byte it writes, when the last arrived, the processor time and memory the kernel
// counts for it). The end-to-end and fault tests and tools/measure all run programs through it.
//
// The program is started the way a shell starts a job: an intermediate process takes the
// pseudo-terminal as its controlling terminal (the "shell"), and starts the program in a
// process group of its own that it makes the terminal's foreground group. So job control
// works: Ctrl+Z stops the program, the shell takes the terminal back, and resume() continues
// it in the foreground again, as "fg" does.

#include "support/VtermScreen.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <termios.h>
#include <vector>

namespace molveran::test {

class PtyProgram {
public:
    struct Options {
        int rows = 25;
        int columns = 80;
        // The program's command line after its name.
        std::vector<std::string> arguments;
        // The environment of the program (TERM, COLORTERM, ...); PATH and HOME are added, and LANG
        // C.UTF-8 where it names no locale.
        std::vector<std::string> environment = {"TERM=xterm-256color", "COLORTERM=truecolor"};
        // Act on the program's window-size requests (CSI 8 ; rows ; columns t) as a terminal
        // that allows them does.
        bool honourSizeRequests = false;
        // The window's size in pixels as the terminal reports it to the kernel (TIOCGWINSZ);
        // 0 for a terminal that leaves it out.
        int pixelWidth = 0;
        int pixelHeight = 0;
        // How the terminal answers the program's queries, in place of libvterm's own answers.
        struct Answers {
            std::string deviceAttributes = "\x1b[?1;2c"; // to DA1 (CSI c)
            std::string kitty;    // to a kitty graphics query (a=q); empty: no answer
            std::string cellSize; // to CSI 16 t; empty: no answer
            // The answers arrive this long after the queries.
            std::chrono::milliseconds delay{0};
            std::string sixelGeometry; // to CSI ? 2 ; 1 S; empty: no answer
            std::string version;       // to XTVERSION (CSI > 0 q); empty: no answer
            // A slow link: the first answer's ESC arrives alone, the rest this much later.
            std::chrono::milliseconds gapAfterEscape{0};
        };
        std::optional<Answers> answers;
    };

    PtyProgram(const std::string& program, Options options);
    // argv[0] with its arguments.
    PtyProgram(const std::vector<std::string>& argv, Options options);
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    VtermScreen& screen() { return screen_; }

    // Sends bytes as the terminal would for typed keys.
    void type(std::string_view bytes);
    // Reads what the program writes for about this long.
    void pump(std::chrono::milliseconds time);
    // Reads once, at most this many bytes of what the program has written (a terminal that
    // reads a little, then stops again).
    void readSome(std::size_t bytes);
    // Reads until the condition holds; false when it did not within the time.
    bool waitFor(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Waits until the screen shows the text somewhere.
    bool waitForText(std::string_view text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5));
    std::string screenText();

    // Everything the program has written, as it wrote it.
    const std::string& output() const { return output_; }
    // Whether the screen shows the text somewhere.
    bool shows(std::string_view text);
    // Reads until nothing has arrived for `quiet`, for at most `timeout`.
    void waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout);
    // When the program was started, and when the last read that brought bytes happened.
    std::chrono::steady_clock::time_point started() const { return started_; }
    std::chrono::steady_clock::time_point lastOutput() const { return lastOutput_; }
    // How many queries of each kind the program sent (with scripted answers only).
    int deviceAttributeQueries() const { return daQueries_; }
    // From now on the terminal answers CSI 16 t with these bytes (its font changed).
    void answerCellSizeWith(std::string bytes);
    // What was typed and is still unread, as a shell reading the terminal next would find it
    // (after the program has ended).
    std::string unreadInput();

    // Closes the terminal's side, as a terminal window that is closed does: the program sees
    // a hang-up. Nothing can be typed or read afterwards.
    void hangUp();

    // Changes the terminal's size, as a window resize does (the program gets SIGWINCH).
    void resize(int rows, int columns);
    // The same with the window's size in pixels as the terminal reports it after the resize
    // (0 for none), where that is not simply more of the same cells.
    void resize(int rows, int columns, int pixelWidth, int pixelHeight);

    // The program's process id, and signals to it.
    pid_t pid() const { return program_; }
    void signal(int sig);
    // Whether the program is stopped (job control).
    bool stopped();
    // "fg": continues a stopped program in the foreground.
    void resume();

    // Waits for the program to end: its exit status, or 128 + the signal that ended it.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // The terminal's settings before the program started, and now.
    const termios& settingsBefore() const { return before_; }
    termios settingsNow() const;

    // Processor time the program has used so far, in clock ticks.
    long cpuTicks() const;
    // The same to the nanosecond, summed over its threads, in seconds.
    double cpuSeconds() const;
    // The program's peak resident set (VmHWM), in bytes.
    std::size_t peakResidentBytes() const;

private:
    int master_ = -1;
    int slave_ = -1;
    pid_t shell_ = -1;
    pid_t program_ = -1;
    termios before_{};
    VtermScreen screen_;
    std::optional<int> status_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastOutput_;
    bool honourSizeRequests_;
    std::string recent_; // the end of the output, for size requests split across reads

    void answerQueries(std::string_view chunk);
    void sendDueAnswers();
    std::optional<Options::Answers> answers_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    std::string output_;
    std::size_t scanned_ = 0; // how much of output_ has been looked at for queries
    int daQueries_ = 0;
    struct PendingAnswer {
        std::chrono::steady_clock::time_point due;
        std::string bytes;
    };
    std::vector<PendingAnswer> pending_;
    void queueAnswer(std::chrono::steady_clock::time_point due, const std::string& bytes);
    bool gapped_ = false;
};

// Whether two terminal settings are the same in every flag and control character.
bool sameSettings(const termios& a, const termios& b);

} // namespace molveran::test
