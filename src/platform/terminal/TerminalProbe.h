#pragma once

#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/TerminalCapabilities.h"

#include <chrono>
#include <optional>
#include <string>

namespace molveran {

// The terminal asked what it can show, for every program that asks: one batch of queries at
// start (TerminalCapabilities::queryBytes), the cell size again whenever the terminal changes
// its size (its font may have changed with it), and the answers taken into the capabilities,
// which believe only plausible ones. Every batch ends with DA1, which every terminal answers
// and in order, so a batch is answered whole when its DA1 answer has come.
//
// Pure: it is given the time and the decoder that the terminal's bytes go into, and hands back
// the bytes to send; it reads and writes nothing itself. While a batch is unanswered, and for
// answerBound at most, the decoder waits for the rest of any escape sequence that begins, so
// that an answer slowed down on the way (its ESC alone, the rest later) is never taken for the
// Esc key and typed characters.
class TerminalProbe {
public:
    using Clock = std::chrono::steady_clock;

    // How long the canvas waits for the answers to the batch at start, at most.
    static constexpr std::chrono::milliseconds answerWait{300};
    // How long after a batch its answers are still expected. A terminal that answers at all
    // answers well within it, even over a slow link; one that never answers keeps an Esc key
    // typed meanwhile waiting this long.
    static constexpr std::chrono::milliseconds answerBound{1500};

    explicit TerminalProbe(TerminalCapabilities& capabilities) : capabilities_(capabilities) {}

    // The batch at start: the bytes to send, empty where the terminal is not to be asked
    // (TerminalCapabilities::asks).
    std::string askAtStart(KeyDecoder& decoder, Clock::time_point now);
    // After a change of size: the cell size again, where the terminal answered the batch at
    // start (one that did not would not answer this either). The cell size reported before
    // counts only where the window's own size says nothing until the answer comes.
    std::string askAfterResize(KeyDecoder& decoder, Clock::time_point now);

    // Takes the answers the decoder holds. True when they changed what the capabilities say.
    bool take(KeyDecoder& decoder, Clock::time_point now);

    // Whether the answers to a batch are still awaited at `now`.
    bool awaiting(Clock::time_point now) const;
    // When the answers to the last batch are no longer awaited; nullopt once all are in.
    std::optional<Clock::time_point> awaitedUntil() const;
    // Until when the canvas waits for the answers to the batch at start: nullopt where they
    // are in, or were never asked for.
    std::optional<Clock::time_point> startAnswersBy() const;

    const TerminalCapabilities& capabilities() const { return capabilities_; }

private:
    std::string ask(std::string bytes, KeyDecoder& decoder, Clock::time_point now);
    void tell(KeyDecoder& decoder) const;

    TerminalCapabilities& capabilities_;
    // Batches whose DA1 answer has not come.
    int unanswered_ = 0;
    std::optional<Clock::time_point> askedAtStart_;
    bool startAnswered_ = false;
    Clock::time_point lastAsked_{};
};

} // namespace molveran
