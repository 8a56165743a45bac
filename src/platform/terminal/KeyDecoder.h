#pragma once

#include "platform/Key.h"
#include "platform/Utf8.h"
#include "platform/terminal/TerminalReply.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// One thing the user did at the terminal.
struct TerminalInput {
    enum class Kind : std::uint8_t {
        KeyPress, // a key for the program
        Refused,  // a character with no code page 437 form: the host rings the bell
        Suspend,  // Ctrl+Z: the host stops the program the way a shell does
    };

    Kind kind = Kind::KeyPress;
    Key key{};

    static TerminalInput keyPress(Key k) { return {Kind::KeyPress, k}; }
    static TerminalInput refused() { return {Kind::Refused, {}}; }
    static TerminalInput suspend() { return {Kind::Suspend, {}}; }

    bool operator==(const TerminalInput&) const = default;
};

// Turns the bytes a terminal sends into keys, and into the answers to queries, each in a queue
// of its own: a host waiting for answers takes them without touching the keys typed meanwhile.
// A pure state machine: bytes and the time they arrived go in, keys and answers come out;
// nothing here reads a clock or a file.
//
// Esc is ambiguous: the key alone sends ESC, and so does the start of every escape sequence.
// A lone ESC is decided to be the Esc key when no further byte has followed it within
// escapeTimeout; any other byte is decided the moment it arrives, so only Esc waits.
class KeyDecoder {
public:
    using Clock = std::chrono::steady_clock;

    // How long a lone ESC (or ESC and one introducer byte, which is Alt and that key) waits
    // for the rest of a sequence.
    static constexpr std::chrono::milliseconds escapeTimeout{50};
    // How long an unfinished sequence may wait for its next byte before it is dropped, so that
    // a broken sequence never swallows what is typed later; likewise a paste whose end marker
    // never comes.
    static constexpr std::chrono::milliseconds sequenceTimeout{500};

    // How many inputs may wait to be taken. Beyond it typed keys are dropped, as a full
    // keyboard buffer drops them, with one Refused (a bell) for the whole burst: a flood of
    // input (a paste of megabytes) costs neither memory nor a bell per character. A Break is
    // never dropped.
    static constexpr std::size_t queueLimit = 8192;

    // Until `until`, the answers to queries are awaited: an escape sequence begun meanwhile is
    // waited for whatever the gaps between its bytes (a slow link may hold the rest of an
    // answer back for longer than a key's sequence ever takes), so that it is never taken for
    // Esc and typed characters. A lone Esc typed meanwhile is decided when the wait is over.
    void expectReplies(Clock::time_point until) { repliesUntil_ = until; }

    // Bytes that arrived at `now`. A pending decision whose time has come is made first.
    void feed(std::string_view bytes, Clock::time_point now);
    // Makes a pending decision whose time has come by `now`.
    void advance(Clock::time_point now);
    // When advance() will next have something to decide; nullopt when nothing is pending.
    std::optional<Clock::time_point> deadline() const;

    // The next decoded input, in arrival order (Break too: the keys typed before it are the
    // program's first, as the keyboard's queue keeps them).
    std::optional<TerminalInput> next();
    // The next answer to a query, in arrival order.
    std::optional<TerminalReply> nextReply();

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,    // after ESC
        Csi,       // after ESC [
        Ss3,       // after ESC O
        LinuxKey,  // after ESC [ [ (the Linux console's F1 to F5)
        String,    // OSC, DCS, APC, SOS or PM, up to ST (or BEL for OSC)
        StringEsc, // an ESC inside a string: ST is ESC followed by a backslash
        Utf8,      // inside a multi-byte UTF-8 character
    };

    // When a decision due at `decide` is made: not before the answers' wait is over.
    Clock::time_point waited(Clock::time_point decide) const;
    // Makes the one decision that deadline() names; the caller has checked it is due.
    void settleDue();
    void byte(std::uint8_t b, Clock::time_point now);
    void ground(std::uint8_t b);
    void escape(std::uint8_t b, Clock::time_point now);
    void csiByte(std::uint8_t b);
    void ss3Byte(std::uint8_t b);
    void stringByte(std::uint8_t b);
    void utf8Byte(std::uint8_t b);
    void finishCsi(std::uint8_t final);
    void finishString();
    void character(char32_t codePoint);
    // Alt with the key that sends this byte.
    void altKey(std::uint8_t b);
    void emitKey(Key k);
    void reset() {
        state_ = State::Ground;
        sequence_.clear();
        utf8_.reset();
    }

    State state_ = State::Ground;
    std::string sequence_;        // bytes of the sequence after its introducer
    std::uint8_t introducer_ = 0; // '[', 'O', ']', 'P', '_', 'X' or '^'
    bool overlong_ = false;       // the sequence grew too long to keep: it is dropped at its end
    Utf8Decoder utf8_;
    bool pasting_ = false;
    bool pasteRefused_ = false; // the paste has had its one bell for what has no form
    bool afterCr_ = false;
    Clock::time_point lastByte_{};
    Clock::time_point repliesUntil_{};
    void emitReply(TerminalReply::Kind kind);

    void queue(TerminalInput in);

    std::deque<TerminalInput> out_;
    bool overflowed_ = false;       // keys were dropped since the queue was last below its limit
    bool breakBeyondLimit_ = false; // a Break was kept in the queue beyond its limit
    bool suspendWaiting_ = false;   // a Ctrl+Z waits in the queue
    std::deque<TerminalReply> replies_;
};

} // namespace molveran
