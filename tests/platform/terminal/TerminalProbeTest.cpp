#include "platform/terminal/TerminalProbe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molveran {
namespace {

using Clock = TerminalProbe::Clock;
using std::chrono::milliseconds;

TerminalEnvironment xterm() {
    TerminalEnvironment env;
    env.term = "xterm";
    return env;
}

std::vector<TerminalInput> keysOf(KeyDecoder& d) {
    std::vector<TerminalInput> out;
    while (auto in = d.next()) {
        out.push_back(*in);
    }
    return out;
}

const TerminalInput esc = TerminalInput::keyPress(Key::character(keycode::Escape));

// Bytes arriving at moments after the queries, with the decoder's decisions made in between
// as a host makes them (it wakes at the decoder's deadline).
struct Arrival {
    milliseconds at;
    std::string bytes;
};

void arrive(TerminalProbe& probe, KeyDecoder& d, Clock::time_point t0,
            const std::vector<Arrival>& arrivals) {
    for (const Arrival& a : arrivals) {
        const Clock::time_point now = t0 + a.at;
        while (auto due = d.deadline()) {
            if (*due > now) {
                break;
            }
            d.advance(*due);
            probe.take(d, *due);
        }
        d.feed(a.bytes, now);
        probe.take(d, now);
    }
}

TEST(TerminalProbe, TheBatchAtStartIsAwaitedUntilItsDa1AnswerComes) {
    TerminalCapabilities capabilities(xterm());
    TerminalProbe probe(capabilities);
    KeyDecoder d;
    const Clock::time_point t0{std::chrono::hours(1)};
    EXPECT_EQ(probe.askAtStart(d, t0), TerminalCapabilities::queryBytes());
    EXPECT_EQ(probe.askAtStart(d, t0), "") << "asked once";
    EXPECT_TRUE(probe.awaiting(t0));
    EXPECT_EQ(probe.startAnswersBy(), t0 + TerminalProbe::answerWait);
    EXPECT_EQ(probe.awaitedUntil(), t0 + TerminalProbe::answerBound);

    d.feed("\x1b[6;16;8t\x1b[?63;1;4c", t0 + milliseconds(5));
    EXPECT_TRUE(probe.take(d, t0 + milliseconds(5)));
    EXPECT_FALSE(probe.awaiting(t0 + milliseconds(5)));
    EXPECT_EQ(probe.startAnswersBy(), std::nullopt);
    EXPECT_EQ(capabilities.reportedCellSize(), (CellSize{8, 16}));
    // Nothing awaited any more: the Esc key is the Esc key after its own short wait.
    d.feed("\x1b", t0 + milliseconds(10));
    EXPECT_EQ(d.deadline(), t0 + milliseconds(10) + KeyDecoder::escapeTimeout);
}

// An answer slowed down on the way, later than the canvas waits for it and with its ESC alone
// for longer than a key's Esc waits, is still an answer while it is awaited; outside the bound
// the same bytes are what was typed.
TEST(TerminalProbe, ALateAnswerSplitAfterItsEscIsNeverTyped) {
    struct Case {
        const char* name;
        std::vector<Arrival> arrivals;
        bool typed;
    };
    const std::string da1 = "[?62;4c";
    const Case cases[] = {
        {"at 400 ms, 80 ms after its ESC",
         {{milliseconds(400), "\x1b"}, {milliseconds(480), da1}},
         false},
        {"at 1.2 s, 200 ms after its ESC",
         {{milliseconds(1000), "\x1b"}, {milliseconds(1200), da1}},
         false},
        {"after the bound", {{milliseconds(1600), "\x1b"}, {milliseconds(1700), da1}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalCapabilities capabilities(xterm());
        TerminalProbe probe(capabilities);
        KeyDecoder d;
        const Clock::time_point t0{std::chrono::hours(1)};
        probe.askAtStart(d, t0);
        arrive(probe, d, t0, c.arrivals);
        const std::vector<TerminalInput> keys = keysOf(d);
        EXPECT_EQ(keys.empty(), !c.typed);
        EXPECT_EQ(capabilities.answered(), !c.typed);
        if (!c.typed) {
            EXPECT_TRUE(capabilities.pictureMode(CellSize{8, 16}) == PictureMode::Sixel);
        }
    }
}

TEST(TerminalProbe, TheEscKeyWhileAnswersAreAwaitedWaitsForThemOrTheBound) {
    const Clock::time_point t0{std::chrono::hours(1)};
    {
        // The answers come: the Esc typed before them is the Esc key, and nothing else.
        TerminalCapabilities capabilities(xterm());
        TerminalProbe probe(capabilities);
        KeyDecoder d;
        probe.askAtStart(d, t0);
        arrive(probe, d, t0, {{milliseconds(20), "\x1b"}, {milliseconds(600), "\x1b[?62c"}});
        d.advance(t0 + milliseconds(600));
        EXPECT_EQ(keysOf(d), std::vector<TerminalInput>{esc});
        EXPECT_TRUE(capabilities.answered());
    }
    {
        // A terminal that never answers: the Esc key once the bound has passed.
        TerminalCapabilities capabilities(xterm());
        TerminalProbe probe(capabilities);
        KeyDecoder d;
        probe.askAtStart(d, t0);
        arrive(probe, d, t0, {{milliseconds(20), "\x1b"}});
        EXPECT_EQ(d.deadline(), t0 + TerminalProbe::answerBound);
        d.advance(t0 + TerminalProbe::answerBound);
        probe.take(d, t0 + TerminalProbe::answerBound);
        EXPECT_EQ(keysOf(d), std::vector<TerminalInput>{esc});
        EXPECT_FALSE(probe.awaiting(t0 + TerminalProbe::answerBound));
        EXPECT_EQ(probe.awaitedUntil(), std::nullopt);
    }
}

TEST(TerminalProbe, NotAskedInsideAMultiplexerNorOnTheLinuxConsole) {
    for (const char* term : {"tmux-256color", "screen", "linux"}) {
        SCOPED_TRACE(term);
        TerminalEnvironment env;
        env.term = term;
        env.multiplexer = std::string_view(term) != "linux";
        env.linuxConsole = !env.multiplexer;
        TerminalCapabilities capabilities(env);
        TerminalProbe probe(capabilities);
        KeyDecoder d;
        const Clock::time_point t0{std::chrono::hours(1)};
        EXPECT_EQ(probe.askAtStart(d, t0), "");
        EXPECT_EQ(probe.askAfterResize(d, t0), "");
        EXPECT_FALSE(probe.awaiting(t0));
        EXPECT_EQ(probe.startAnswersBy(), std::nullopt);
    }
}

// kitty's Ctrl+Shift+minus: a smaller font, more cells in the same window. The cell size is
// learnt again at every size change: from the window's pixels at once, from the answer when it
// comes; the report from before counts only where the window says nothing.
TEST(TerminalProbe, TheCellSizeIsLearntAgainAtEverySizeChange) {
    struct Case {
        const char* name;
        std::optional<CellSize> window; // the window's pixels over its cells after the change
        std::string answer;             // to CSI 16 t after the change; empty: none
        std::optional<CellSize> meanwhile;
        std::optional<CellSize> after;
        bool changed; // whether the answer tells the presenter anything new
    };
    const Case cases[] = {
        {"smaller font", CellSize{7, 15}, "\x1b[6;15;7t", CellSize{7, 15}, CellSize{7, 15}, true},
        {"smaller font, no pixels in the window size", std::nullopt, "\x1b[6;15;7t",
         CellSize{8, 16}, CellSize{7, 15}, true},
        {"the same font in a larger window", CellSize{8, 16}, "\x1b[6;16;8t", CellSize{8, 16},
         CellSize{8, 16}, false},
        {"no answer to the cell size", CellSize{7, 15}, "", CellSize{7, 15}, CellSize{7, 15},
         false},
        {"an implausible answer", CellSize{7, 15}, "\x1b[6;1000;1000t", CellSize{7, 15},
         CellSize{7, 15}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalCapabilities capabilities(xterm());
        TerminalProbe probe(capabilities);
        KeyDecoder d;
        const Clock::time_point t0{std::chrono::hours(1)};
        EXPECT_EQ(probe.askAfterResize(d, t0), "") << "nothing before the start is answered";
        probe.askAtStart(d, t0);
        d.feed("\x1b[6;16;8t\x1b[?63;1;4c", t0 + milliseconds(5));
        probe.take(d, t0 + milliseconds(5));

        const Clock::time_point t1 = t0 + std::chrono::seconds(10);
        EXPECT_EQ(probe.askAfterResize(d, t1), TerminalCapabilities::cellSizeQueryBytes());
        EXPECT_TRUE(probe.awaiting(t1));
        EXPECT_EQ(probe.startAnswersBy(), std::nullopt) << "the canvas does not wait for it";
        EXPECT_EQ(capabilities.cellSize(c.window), c.meanwhile);
        d.feed(c.answer + "\x1b[?63;1;4c", t1 + milliseconds(5));
        EXPECT_EQ(probe.take(d, t1 + milliseconds(5)), c.changed);
        EXPECT_FALSE(probe.awaiting(t1 + milliseconds(5)));
        EXPECT_EQ(capabilities.cellSize(c.window), c.after);
    }
}

} // namespace
} // namespace molveran
