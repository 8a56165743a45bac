/*
 * Turns a cycle number into the keys of one design dialogue and feeds them to a program that asks
 * its host for input. waitForKey hands out queued keys one at a time; when the queue is empty and
 * the wait has no deadline, typeNextGroup builds the next group from Scenario::forCycle and keys.
 * The counter next_ selects that group and later tells the callback which cycle has finished.
 * canvasDigest stands apart and condenses a frame into one number for comparison.
 */
#include "DesignScript.h"

#include <array>
#include <cstring>
#include <stdexcept>

namespace molveran::soak {

namespace {

// The supplies give every row of the transistor choice: up to 3 V, up to 15 V, above.
constexpr std::array<const char*, 5> npnSupplies = {"3", "9", "15", "24", "40"};
constexpr std::array<const char*, 5> pnpSupplies = {"-3", "-9", "-15", "-24", "-80"};
constexpr std::array<const char*, 4> npnRefused = {"2", "-12", "41", ""};
constexpr std::array<const char*, 4> pnpRefused = {"12", "-2", "-81", ""};
// One frequency in each capacitor band, the limits of the range among them.
constexpr std::array<const char*, 7> frequencies = {"0.001",  "50",      "5000",     "50000",
                                                    "500000", "5000000", "112000000"};
constexpr std::array<const char*, 5> refusedFrequencies = {"0", "-50", "2e8", "0.0005", ""};
// 1, 5 and 10 pick their tables; ENTER alone and 7 fall back to the 1% table.
constexpr std::array<const char*, 5> tolerances = {"1", "5", "10", "", "7"};
constexpr std::array<const char*, 3> npnAnswers = {"n", "", "x"};
constexpr std::array<const char*, 3> pnpAnswers = {"p", "P", "pnp"};

// The index wraps round the list, so i may pass its end but must not be negative.
template <std::size_t N> const char* pick(const std::array<const char*, N>& a, int i) {
    return a[static_cast<std::size_t>(i) % N];
}

} // namespace

Scenario Scenario::forCycle(int cycle) {
    Scenario s;
    // The type repeats every 2 cycles, the tolerance every 5 and the frequency every 7, so 70
    // cycles pick each combination of the three exactly once.
    int n = cycle % period;
    s.number = n;
    s.pnp = n % 2 == 1;
    s.typeAnswer = s.pnp ? pick(pnpAnswers, n / 2) : pick(npnAnswers, n / 2);
    // n / 2 counts the cycles of one type, so cycles 6 and 7 both take index 3: 24 and -24.
    s.supply = s.pnp ? pick(pnpSupplies, n / 2) : pick(npnSupplies, n / 2);
    s.refusesSupply = n % 3 == 0;
    if (s.refusesSupply) {
        s.refusedSupply = s.pnp ? pick(pnpRefused, n / 3) : pick(npnRefused, n / 3);
    }
    s.frequency = pick(frequencies, n);
    s.refusesFrequency = n % 4 == 1;
    if (s.refusesFrequency) {
        s.refusedFrequency = pick(refusedFrequencies, n / 4);
    }
    // Q and S mean nothing at the retry prompt.
    s.retryReply = n % 2 == 0 ? "" : (n % 4 == 1 ? "q" : "s");
    s.tolerance = pick(tolerances, n);
    // Cycles 4, 13, 22 and 31 stop at questions 1 to 4, and 40, 49, 58 and 67 do so again.
    if (n % 9 == 4) {
        s.startOverAt = 1 + (n / 9) % 4;
    }
    return s;
}

// Cycle 0 gives "n\r2\r\r3\r0.001\r1\ry": the refused 2 and an empty retry reply come before the
// 3, and no Enter follows the y.
std::string Scenario::keys() const {
    std::string k;
    // False means the start-over answer was typed and the caller must return, as later answers
    // would land in the next dialogue.
    auto answer = [&](int question, const std::string& text) {
        if (startOverAt == question) {
            k += question % 2 == 0 ? "s\r" : "Start over\r";
            return false;
        }
        k += text + "\r";
        return true;
    };
    if (!answer(1, typeAnswer)) {
        return k;
    }
    if (refusesSupply) {
        k += refusedSupply + "\r" + retryReply + "\r";
    }
    if (!answer(2, supply)) {
        return k;
    }
    if (refusesFrequency) {
        k += refusedFrequency + "\r" + retryReply + "\r";
    }
    if (!answer(3, frequency)) {
        return k;
    }
    if (!answer(4, tolerance)) {
        return k;
    }
    return k + "y";
}

std::string Scenario::table() const {
    if (tolerance == "5") {
        return "5RESARY.DAT";
    }
    if (tolerance == "10") {
        return "10RESARY.DAT";
    }
    return "1RESARY.DAT";
}

void DesignScript::present(const Frame& frame) {
    // Only the address is kept, so the frame must outlive any use through lastFrame.
    last_ = &frame;
    ++presents_;
}

std::optional<Key> DesignScript::waitForKey(std::optional<Clock::time_point> deadline) {
    if (queue_.empty()) {
        if (deadline) {
            return std::nullopt; // nothing typed: a poll finds no key
        }
        // This either throws or queues at least one key, so front() below is valid.
        typeNextGroup();
    }
    Typed t = queue_.front();
    queue_.pop_front();
    if (t.repeatAnswer && onRepeatPrompt) {
        // next_ has already moved on: cycle 0 is typed while it is 1, and it is 2 by now.
        onRepeatPrompt(next_ - 2);
    }
    return t.key;
}

void DesignScript::typeNextGroup() {
    std::string keys;
    bool finishes = false;
    if (next_ == 0) {
        keys = "\r"; // the title screen's line
    } else if (next_ <= cycles_) {
        int cycle = next_ - 1;
        if (onCycleStart) {
            onCycleStart(cycle);
        }
        Scenario s = Scenario::forCycle(cycle);
        keys = s.keys();
        finishes = s.finishes();
    } else if (next_ == cycles_ + 1) {
        if (onCycleStart) {
            onCycleStart(cycles_);
        }
        keys = "q\r";
    } else {
        throw std::runtime_error("the program waits for a key after Q");
    }
    ++next_;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        bool last = i + 1 == keys.size();
        queue_.push_back({Key::character(static_cast<std::uint8_t>(keys[i])), finishes && last});
    }
}

std::uint64_t canvasDigest(const Frame& frame) {
    // FNV-1a over 64-bit words for the pixels (eight at a time), bytes for the rest.
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](std::uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    std::size_t i = 0;
    for (; i + 8 <= frame.pixels.size(); i += 8) {
        std::uint64_t word = 0;
        // Copying avoids an unaligned read; the word follows the machine's byte order, so digests
        // match only between machines of the same order.
        std::memcpy(&word, frame.pixels.data() + i, sizeof word);
        mix(word);
    }
    for (; i < frame.pixels.size(); ++i) {
        mix(frame.pixels[i]);
    }
    for (const GlyphCell& g : frame.glyphs) {
        mix(static_cast<std::uint64_t>(g.ch + 1) << 8 | g.fg);
    }
    for (const Rgb& c : frame.palette) {
        mix(c.r);
        mix(c.g);
        mix(c.b);
    }
    return h;
}

} // namespace molveran::soak
