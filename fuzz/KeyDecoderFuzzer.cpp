// The terminal's bytes through the key decoder, in chunks that arrive at chosen times.
//
// Each chunk is one control byte (the low four bits: how many bytes follow, the high four:
// how many tens of milliseconds passed since the chunk before) and its bytes. Two oracles: the
// same bytes fed one at a time at a single moment decode exactly as they do fed all at once,
// and one call of advance() makes every decision whose time has come, so nothing stays
// pending once enough time has passed.

#include "FuzzCheck.h"
#include "platform/terminal/KeyDecoder.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace molveran;
using molveran::fuzz::check;
using Clock = KeyDecoder::Clock;

namespace {

const Clock::time_point start = Clock::time_point{} + std::chrono::hours(1);
constexpr auto longAfter = std::chrono::hours(1);

// Makes every decision due by `now` with one call, as a waiting host does.
void settle(KeyDecoder& decoder, Clock::time_point now) {
    decoder.advance(now);
    auto due = decoder.deadline();
    check(!due || *due > now, "one call of advance() makes every decision that is due");
}

// The keys and the answers, each in its own order.
struct Decoded {
    std::vector<TerminalInput> inputs;
    std::vector<TerminalReply> replies;
    bool operator==(const Decoded&) const = default;
};

void drain(KeyDecoder& decoder, Decoded& out) {
    while (auto in = decoder.next()) {
        out.inputs.push_back(*in);
    }
    while (auto reply = decoder.nextReply()) {
        check(reply->text.size() <= 4096, "a reply is bounded");
        out.replies.push_back(std::move(*reply));
    }
}

Decoded decodeAtOnce(std::string_view bytes, bool oneByOne) {
    KeyDecoder decoder;
    Decoded out;
    if (oneByOne) {
        // Taken only at the end, as at once: what waits in the queue decides its order (Break
        // goes ahead of what waits) and its limit.
        for (char b : bytes) {
            decoder.feed(std::string_view(&b, 1), start);
        }
        drain(decoder, out);
    } else {
        decoder.feed(bytes, start);
        drain(decoder, out);
    }
    settle(decoder, start + longAfter);
    drain(decoder, out);
    check(!decoder.deadline(), "nothing pending long after the last byte");
    return out;
}

void decodeInChunks(const std::uint8_t* data, std::size_t size) {
    KeyDecoder decoder;
    Decoded out;
    Clock::time_point now = start;
    std::size_t i = 0;
    while (i < size) {
        std::uint8_t control = data[i++];
        std::size_t length = std::min<std::size_t>(control & 0x0F, size - i);
        now += std::chrono::milliseconds(10 * (control >> 4));
        settle(decoder, now);
        drain(decoder, out);
        decoder.feed(std::string_view(reinterpret_cast<const char*>(data + i), length), now);
        i += length;
        settle(decoder, now);
        drain(decoder, out);
    }
    settle(decoder, now + longAfter);
    drain(decoder, out);
    check(!decoder.deadline(), "nothing pending long after the last byte");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(decodeAtOnce(bytes, false) == decodeAtOnce(bytes, true),
          "bytes split at every point decode as they do all at once");
    decodeInChunks(data, size);
    return 0;
}
