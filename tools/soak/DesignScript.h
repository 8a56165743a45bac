#pragma once

#include "platform/Host.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace molveran::soak {

// What one design cycle types, chosen from the cycle's number so that every 70 cycles run
// through NPN and PNP in turn, every row of the transistor choice, every capacitor band, all
// three tables (and tolerances that fall back to the 1% one), refused supplies and
// frequencies, and S at each of the four questions.
struct Scenario {
    int number = 0; // 0 to period - 1: cycles with the same number type the same keys
    bool pnp = false;
    std::string typeAnswer;
    std::string supply;
    bool refusesSupply = false; // a refused supply is typed first
    std::string refusedSupply;  // (ENTER alone among them)
    std::string frequency;
    bool refusesFrequency = false; // likewise
    std::string refusedFrequency;
    std::string retryReply; // typed at " Press <ENTER> to try again." (ignored)
    std::string tolerance;
    int startOverAt = 0; // 1 to 4: S at that question, and the cycle ends there

    static constexpr int period = 70;
    static Scenario forCycle(int cycle);

    // The keys as typed, Enter as '\r'; a finished design ends with the "y" of the repeat
    // prompt.
    std::string keys() const;
    bool finishes() const { return startOverAt == 0; }
    // The table that the tolerance picks: "1RESARY.DAT", "5RESARY.DAT" or "10RESARY.DAT".
    std::string table() const;
};

// A host that types design after design as a user would: the title screen's line, then the
// keys of each cycle once the program waits for a key with none left, and after the last
// cycle a Q on the form. Nothing is drawn; frames are only counted and the last one kept.
class DesignScript : public Host {
public:
    explicit DesignScript(int cycles) : cycles_(cycles) {}

    void present(const Frame& frame) override;
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) override;
    void bell() override { ++bells_; }

    // Called when the program first waits in cycle `cycle` (0-based), at its first question,
    // before that cycle's keys are typed.
    std::function<void(int cycle)> onCycleStart;
    // Called when the "y" of cycle `cycle` is taken at the repeat prompt: the design is
    // finished and its parts list is on the canvas.
    std::function<void(int cycle)> onRepeatPrompt;

    // The frame presented last (the program's own, alive as long as its screen).
    const Frame* lastFrame() const { return last_; }
    long presentCount() const { return presents_; }
    long bellCount() const { return bells_; }
    // Cycles whose keys have been typed.
    int cyclesTyped() const { return next_ - 1; }

private:
    struct Typed {
        Key key;
        bool repeatAnswer;
    };
    void typeNextGroup();

    int cycles_;
    int next_ = 0; // the next group: 0 the title, 1 to cycles the designs, then the Q
    std::deque<Typed> queue_;
    const Frame* last_ = nullptr;
    long presents_ = 0;
    long bells_ = 0;
};

// A 64-bit digest of what the canvas shows (pixels, printed characters, palette).
std::uint64_t canvasDigest(const Frame& frame);

} // namespace molveran::soak
