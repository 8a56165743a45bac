/*
 * Checks how KeyDecoder turns raw terminal bytes into program inputs and query replies. A test
 * hands bytes and a moment to feed(), or only a moment to advance(), then empties the two queues
 * through drain() and drainReplies() and compares them with what it expects; deadline() tells
 * whether the decoder still waits for something. Time is passed in by hand from a zero time_point,
 * so no test sleeps or reads a real clock. One table of byte strings goes through three
 * parameterized tests that cut the same bytes differently, and the tests after it cover timeouts,
 * pastes, full queues, suspend and slow replies.
 */
#include "platform/terminal/KeyDecoder.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace molveran {

// Readable failures: keys and replies as words.
void PrintTo(const TerminalInput& in, std::ostream* os) {
    // googletest finds PrintTo by argument-dependent lookup, so both overloads stand in molveran,
    // outside the unnamed namespace below. Codes are cast to int because a std::uint8_t would be
    // streamed as a character: Enter as CR prints as char(13), not as a raw line control in the
    // failure text.
    switch (in.kind) {
    case TerminalInput::Kind::KeyPress:
        switch (in.key.kind) {
        case Key::Kind::Character:
            *os << "char(" << int(in.key.code) << ")";
            return;
        case Key::Kind::Extended:
            *os << "ext(" << int(in.key.code) << ")";
            return;
        case Key::Kind::Break:
            *os << "break";
            return;
        }
        return;
    case TerminalInput::Kind::Refused:
        *os << "refused";
        return;
    case TerminalInput::Kind::Suspend:
        *os << "suspend";
        return;
    }
}

// The kind prints as its number in the enum, the text between quotes so that an empty text or a
// trailing space shows.
void PrintTo(const TerminalReply& reply, std::ostream* os) {
    *os << "reply(" << int(reply.kind) << ", \"" << reply.text << "\")";
}

namespace {

using Clock = KeyDecoder::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Inputs = std::vector<TerminalInput>;

// Takes an int so that the table can give a letter, as in ch('a'), or a bare code, as in ch(205).
// Codes from 128 up are code page 437 positions, not Unicode: the UTF-8 bytes c3 a9 are expected
// as ch(130). The cast keeps only the low eight bits, so a code must lie between 0 and 255.
TerminalInput ch(int c) {
    return TerminalInput::keyPress(Key::character(static_cast<std::uint8_t>(c)));
}
TerminalInput ext(std::uint8_t s) {
    return TerminalInput::keyPress(Key::extended(s));
}
TerminalReply reply(TerminalReply::Kind k, std::string text) {
    return {k, std::move(text)};
}
// These constants must stay above the table of cases, which copies them: objects in one source
// file are initialized in the order they are defined, so a constant placed below the table would
// be copied before it has its value.
const TerminalInput breakKey = TerminalInput::keyPress(Key::breakKey());
const TerminalInput enter = ch(keycode::Enter);
const TerminalInput backspace = ch(keycode::Backspace);
const TerminalInput tab = ch(keycode::Tab);
const TerminalInput esc = ch(keycode::Escape);

// Takes inputs until next() returns an empty optional. The queue is empty afterwards, so a second
// drain in the same test sees only what was decided since the first, and tests rely on that to
// check one step at a time.
Inputs drain(KeyDecoder& d) {
    Inputs out;
    while (auto in = d.next()) {
        out.push_back(*in);
    }
    return out;
}

using Replies = std::vector<TerminalReply>;

// The same for replies, which drain() does not touch: a test that expects both has to call both.
Replies drainReplies(KeyDecoder& d) {
    Replies out;
    while (auto r = d.nextReply()) {
        out.push_back(*r);
    }
    return out;
}

// One thing a case expects: an input for the program or an answer to a query. A case lists
// both in the order they arrive; the decoder keeps each kind in its own queue, in that order.
struct Said {
    // The two constructors are deliberately not explicit: a case can then mix ch('a') and
    // reply(...) in one braced list. Each sets one optional and leaves the other empty, which is
    // how inputs() and replies() tell them apart.
    Said(TerminalInput in) : input(in) {}
    Said(TerminalReply r) : reply(std::move(r)) {}
    std::optional<TerminalInput> input;
    std::optional<TerminalReply> reply;
};

struct Case {
    const char* name;
    // A std::string and not a C string, because a case may hold a NUL byte. Such a case has to
    // give the length, as std::string(1, '\0') does; from the literal alone the string would end
    // before the NUL and be empty.
    std::string bytes;
    std::vector<Said> expected;

    // Picks the inputs out of the mixed list and keeps their order, since drain() returns them
    // without the replies that arrived between them. For a list of ch('a'), a reply and ch('b')
    // this gives a, b, and replies() gives the one reply.
    Inputs inputs() const {
        Inputs out;
        for (const Said& s : expected) {
            if (s.input) {
                out.push_back(*s.input);
            }
        }
        return out;
    }
    Replies replies() const {
        Replies out;
        for (const Said& s : expected) {
            if (s.reply) {
                out.push_back(*s.reply);
            }
        }
        return out;
    }
};

// googletest prints the parameter of a failing test through this operator, so the case shows by
// its name and not as a dump of its bytes.
std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << c.name;
}

// Every case is a complete input: nothing may be left pending after it.
const std::vector<Case> cases = {
    {"letters", "aZ~", {ch('a'), ch('Z'), ch('~')}},
    {"enter as CR", "\r", {enter}},
    {"enter as LF", "\n", {enter}},
    {"CR LF is one line end", "\r\n", {enter}},
    {"two CRs", "\r\r", {enter, enter}},
    {"two LFs", "\n\n", {enter, enter}},
    {"backspace as DEL", "\x7f", {backspace}},
    {"backspace as BS", "\x08", {backspace}},
    {"tab", "\t", {tab}},
    {"shift tab", "\x1b[Z", {tab}},
    {"ctrl c is break", "\x03", {breakKey}},
    {"ctrl z suspends", "\x1a", {TerminalInput::suspend()}},
    {"ctrl s and ctrl backslash are keys", "\x13\x1c", {ch(19), ch(28)}},
    {"ctrl space is nothing", std::string(1, '\0'), {}},
    {"csi arrows",
     "\x1b[A\x1b[B\x1b[C\x1b[D",
     {ext(scan::Up), ext(scan::Down), ext(scan::Right), ext(scan::Left)}},
    {"ss3 arrows",
     "\x1bOA\x1bOB\x1bOC\x1bOD",
     {ext(scan::Up), ext(scan::Down), ext(scan::Right), ext(scan::Left)}},
    {"arrows with modifiers", "\x1b[1;5A\x1b[1;2D", {ext(scan::Up), ext(scan::Left)}},
    {"home and end as CSI H F", "\x1b[H\x1b[F", {ext(scan::Home), ext(scan::End)}},
    {"home and end as SS3 H F", "\x1bOH\x1bOF", {ext(scan::Home), ext(scan::End)}},
    {"home and end as CSI 1~ 4~", "\x1b[1~\x1b[4~", {ext(scan::Home), ext(scan::End)}},
    {"home and end as CSI 7~ 8~", "\x1b[7~\x1b[8~", {ext(scan::Home), ext(scan::End)}},
    {"home with modifier", "\x1b[1;2H", {ext(scan::Home)}},
    {"ins del pgup pgdn",
     "\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
     {ext(scan::Ins), ext(scan::Del), ext(scan::PgUp), ext(scan::PgDn)}},
    {"del with modifier", "\x1b[3;5~", {ext(scan::Del)}},
    {"f1 to f4 as SS3",
     "\x1bOP\x1bOQ\x1bOR\x1bOS",
     {ext(scan::F1), ext(scan::F2), ext(scan::F3), ext(scan::F4)}},
    {"f1 to f4 with modifiers",
     "\x1b[1;2P\x1b[1;5Q\x1b[1;3R\x1b[1;2S",
     {ext(scan::F1), ext(scan::F2), ext(scan::F3), ext(scan::F4)}},
    {"f1 to f5 as CSI n~",
     "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~",
     {ext(scan::F1), ext(scan::F2), ext(scan::F3), ext(scan::F4), ext(scan::F5)}},
    {"f1 to f5 of the Linux console",
     "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
     {ext(scan::F1), ext(scan::F2), ext(scan::F3), ext(scan::F4), ext(scan::F5)}},
    {"f6 to f12",
     "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {ext(scan::F6), ext(scan::F7), ext(scan::F8), ext(scan::F9), ext(scan::F10), ext(scan::F11),
      ext(scan::F12)}},
    {"keypad in application mode", "\x1bOM\x1bOq\x1bOk", {enter, ch('1'), ch('+')}},
    {"utf-8 letters", "\xc3\xa9\xc3\x87", {ch(130), ch(128)}},
    {"utf-8 box drawing and omega", "\xe2\x95\x90\xce\xa9", {ch(205), ch(234)}},
    {"ohm sign", "\xe2\x84\xa6", {ch(234)}},
    {"no code page 437 form", "\xe2\x82\xac", {TerminalInput::refused()}},
    {"four-byte character", "\xf0\x9f\x98\x80", {TerminalInput::refused()}},
    {"invalid bytes are dropped", "\xff\x80z", {ch('z')}},
    {"cut-off character", "\xc3(", {ch('(')}},
    {"overlong encoding", "\xc0\xaf\xe0\x80\xaf", {}},
    // Alt with a key: the PC's extended key, as the window and the page give it.
    {"alt and a letter", "\x1bx\x1bq", {ext(45), ext(16)}},
    {"alt and a capital", "\x1bQ", {ext(16)}},
    {"alt and digits",
     "\x1b"
     "1\x1b"
     "0",
     {ext(120), ext(129)}},
    {"alt and punctuation", "\x1b-\x1b/", {ext(130), ext(53)}},
    {"alt and backspace", "\x1b\x7f\x1b\x08", {ext(14), ext(14)}},
    {"alt and tab", "\x1b\t", {ext(165)}},
    {"alt and a shifted key is the key", "\x1b!\x1b\r", {ch('!'), enter}},
    {"alt and a control key is the key", "\x1b\x01", {ch(1)}},
    {"esc esc then a key", "\x1b\x1b[A", {esc, ext(scan::Up)}},
    {"bracketed paste", "\x1b[200~ab\r\ncd\x1b[201~", {ch('a'), ch('b'), enter, ch('c'), ch('d')}},
    {"paste keeps tabs and drops controls",
     "\x1b[200~x\ty\x03\x1a\x1b\x7fz\x1b[201~",
     {ch('x'), tab, ch('y'), ch('z')}},
    {"paste drops editing keys",
     "\x1b[200~a\x1b[D\x1b[3~b\x1b[201~\x1b[D",
     {ch('a'), ch('b'), ext(scan::Left)}},
    {"paste of utf-8", "\x1b[200~\xe2\x95\x90\x1b[201~", {ch(205)}},
    {"unknown CSI dropped whole", "\x1b[99~x\x1b[5;7;9zy", {ch('x'), ch('y')}},
    {"focus events dropped", "\x1b[I\x1b[O", {}},
    {"SGR mouse report dropped", "\x1b[<0;10;5M\x1b[<0;10;5m", {}},
    {"kitty keyboard flags reply dropped", "\x1b[?1u", {}},
    {"sequence with intermediate dropped", "\x1b[2 qk", {ch('k')}},
    {"DA1 reply", "\x1b[?62;4;22c", {reply(TerminalReply::Kind::DeviceAttributes, "?62;4;22")}},
    {"secondary DA reply",
     "\x1b[>41;379;0c",
     {reply(TerminalReply::Kind::DeviceAttributes, ">41;379;0")}},
    {"window report", "\x1b[6;16;8t", {reply(TerminalReply::Kind::WindowReport, "6;16;8")}},
    {"cursor position report",
     "\x1b[12;40R",
     {reply(TerminalReply::Kind::CursorPosition, "12;40")}},
    {"graphics reply", "\x1b_Gi=31;OK\x1b\\", {reply(TerminalReply::Kind::Graphics, "Gi=31;OK")}},
    {"kitty error reply",
     "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\",
     {reply(TerminalReply::Kind::Graphics, "Gi=31;ENOTSUPPORTED:no")}},
    {"the answers to the query batch, typed keys between them",
     "a\x1b_Gi=31;OK\x1b\\b\x1b[6;19;8t\rc\x1b[?62;c\x7f",
     {ch('a'), reply(TerminalReply::Kind::Graphics, "Gi=31;OK"), ch('b'),
      reply(TerminalReply::Kind::WindowReport, "6;19;8"), enter, ch('c'),
      reply(TerminalReply::Kind::DeviceAttributes, "?62;"), backspace}},
    {"graphics settings reply",
     "\x1b[?2;0;1000;1000Sq",
     {reply(TerminalReply::Kind::GraphicsSettings, "?2;0;1000;1000"), ch('q')}},
    {"OSC reply with BEL dropped", "\x1b]11;rgb:0000/0000/0000\x07q", {ch('q')}},
    {"OSC reply with ST dropped", "\x1b]10;rgb:ffff/ffff/ffff\x1b\\q", {ch('q')}},
    {"DCS reply dropped", "\x1bP1$r0m\x1b\\q", {ch('q')}},
    {"XTVERSION reply",
     "\x1bP>|XTerm(379)\x1b\\q",
     {reply(TerminalReply::Kind::Version, "XTerm(379)"), ch('q')}},
    {"other APC dropped", "\x1b_Xabc\x1b\\q", {ch('q')}},
    {"control byte cuts a sequence", "\x1b[1;5\x03", {breakKey}},
    {"ESC cuts a sequence", "\x1b[12\x1b[B", {ext(scan::Down)}},
    {"ESC cuts a string", "\x1b]0;title\x1b[A", {ext(scan::Up)}},
    {"overlong sequence dropped", "\x1b[" + std::string(200, '1') + "~k", {ch('k')}},
};

// The fixture holds no decoder. Each test body makes its own, so no half-read sequence or queued
// key passes from one case, or one split, to the next.
class KeyDecoderCases : public ::testing::TestWithParam<Case> {};

// The plainest delivery: all bytes in one read. The two queues are compared one after the other,
// so the order among inputs and the order among replies are checked, but not how the two
// interleave.
TEST_P(KeyDecoderCases, WholeInput) {
    const Case& c = GetParam();
    KeyDecoder d;
    Clock::time_point t0{};
    d.feed(c.bytes, t0);
    EXPECT_EQ(drain(d), c.inputs());
    EXPECT_EQ(drainReplies(d), c.replies());
    EXPECT_FALSE(d.deadline()) << "left pending";
}

// A read from a terminal can end anywhere, so cutting a sequence must not change its meaning. The
// split runs from 1 to size - 1, which keeps both parts non-empty: ESC [ Z is cut after byte 1 and
// after byte 2, and a case of one byte runs no round at all.
TEST_P(KeyDecoderCases, SplitAtEveryByte) {
    const Case& c = GetParam();
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
        KeyDecoder d;
        Clock::time_point t0{};
        // Through a string_view the cut is made by length, so a NUL byte in the case would be
        // passed on like any other.
        d.feed(std::string_view(c.bytes).substr(0, split), t0);
        // The rest comes a little later, well within the wait for a lone Esc.
        d.feed(std::string_view(c.bytes).substr(split), t0 + milliseconds(10));
        EXPECT_EQ(drain(d), c.inputs()) << "split after byte " << split;
        EXPECT_EQ(drainReplies(d), c.replies()) << "split after byte " << split;
        EXPECT_FALSE(d.deadline()) << "left pending after split " << split;
    }
}

// Here the queues are emptied after each byte, so the decoder cannot lean on what is still queued.
// With CR LF the Enter is already taken when the LF arrives, and the LF must still add nothing:
// the decoder has to remember the CR itself.
TEST_P(KeyDecoderCases, ByteByByteAtTheSameMoment) {
    const Case& c = GetParam();
    KeyDecoder d;
    Clock::time_point t0{};
    Inputs got;
    Replies replies;
    for (char b : c.bytes) {
        // The explicit length of 1 is needed twice over: b has no terminator behind it, and a NUL
        // byte would otherwise count as no input. The view points at the loop variable, which
        // lives until the end of this round.
        d.feed(std::string_view(&b, 1), t0);
        for (auto& in : drain(d)) {
            got.push_back(in);
        }
        for (auto& r : drainReplies(d)) {
            replies.push_back(r);
        }
    }
    EXPECT_EQ(got, c.inputs());
    EXPECT_EQ(replies, c.replies());
}

// Each row of the table runs through all three tests above, so a new row gets the whole, split and
// byte-by-byte checks without further code.
INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderCases, ::testing::ValuesIn(cases), test::CaseName{});

// ---- Timing --------------------------------------------------------------------------------

TEST(KeyDecoderTiming, LoneEscIsDecidedAfterTheTimeout) {
    KeyDecoder d;
    Clock::time_point t0{};
    d.feed("\x1b", t0);
    EXPECT_EQ(drain(d), Inputs{});
    // ASSERT and not EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(d.deadline());
    EXPECT_EQ(*d.deadline(), t0 + KeyDecoder::escapeTimeout);

    // Tests both sides of the limit: one millisecond early nothing is decided, and at exactly t0 +
    // escapeTimeout the Esc is out. The deadline itself therefore counts as reached, so a host
    // that sleeps until deadline() and then calls advance() gets its key at the first try.
    d.advance(t0 + KeyDecoder::escapeTimeout - milliseconds(1));
    EXPECT_EQ(drain(d), Inputs{});
    d.advance(t0 + KeyDecoder::escapeTimeout);
    EXPECT_EQ(drain(d), Inputs{esc});
    EXPECT_FALSE(d.deadline());
}

// Only an unfinished sequence has to wait. The final byte A completes ESC [ A at once, so all
// three keys are there without any advance() and no deadline remains.
TEST(KeyDecoderTiming, OtherKeysAreNotDelayed) {
    KeyDecoder d;
    Clock::time_point t0{};
    d.feed("a\x1b[A\r", t0);
    EXPECT_EQ(drain(d), (Inputs{ch('a'), ext(scan::Up), enter}));
    EXPECT_FALSE(d.deadline());
}

// No advance() is called between the two reads. feed() must first settle what has run out by its
// own moment, here the lone Esc, and only then read the new bytes; in the other order they would
// complete ESC [ A and give one Up key.
TEST(KeyDecoderTiming, BytesLateAfterEscAreKeysOfTheirOwn) {
    KeyDecoder d;
    Clock::time_point t0{};
    d.feed("\x1b", t0);
    d.feed("[A", t0 + KeyDecoder::escapeTimeout + milliseconds(10));
    EXPECT_EQ(drain(d), (Inputs{esc, ch('['), ch('A')}));
}

// ESC with one of these bytes could be the start of a longer sequence or Alt with a key, so
// nothing comes out at first. When the short escapeTimeout ends the wait it is taken as Alt with
// the key, not dropped like the longer beginnings in the next test. The underscore comes out as
// the plain character, as other shifted keys do with Alt.
TEST(KeyDecoderTiming, EscAndAnIntroducerAloneIsAltWithThatKey) {
    const std::pair<std::string, TerminalInput> cases[] = {
        {"[", ext(26)}, {"O", ext(24)}, {"P", ext(25)}, {"]", ext(27)}, {"_", ch('_')}};
    for (const auto& [intro, key] : cases) {
        KeyDecoder d;
        Clock::time_point t0{};
        d.feed("\x1b" + intro, t0);
        EXPECT_EQ(drain(d), Inputs{}) << intro;
        d.advance(t0 + KeyDecoder::escapeTimeout);
        EXPECT_EQ(drain(d), Inputs{key}) << intro;
    }
}

// One beginning of each kind: CSI with parameters, DCS, APC, a UTF-8 character and the Linux
// console's function key prefix. These can no longer be a key typed by hand, so they get the
// sequenceTimeout and then vanish without an input.
TEST(KeyDecoderTiming, BrokenSequencesAreDroppedAndTypingGoesOn) {
    for (std::string broken : {"\x1b[1;", "\x1bP1$r", "\x1b_Gi=1", "\xe2\x95", "\x1b[["}) {
        KeyDecoder d;
        Clock::time_point t0{};
        d.feed(broken, t0);
        ASSERT_TRUE(d.deadline());
        EXPECT_EQ(*d.deadline(), t0 + KeyDecoder::sequenceTimeout);
        d.advance(t0 + KeyDecoder::sequenceTimeout - milliseconds(1));
        EXPECT_EQ(drain(d), Inputs{});
        // The x arrives exactly at the deadline, with no advance() at that moment, so feed() has
        // to drop the old bytes first. Otherwise x would be read as part of them: after ESC [ 1 ;
        // it would be the final byte and disappear with the sequence.
        d.feed("x", t0 + KeyDecoder::sequenceTimeout);
        EXPECT_EQ(drain(d), Inputs{ch('x')});
    }
}

TEST(KeyDecoderTiming, EscTimeoutCountsFromTheLastByte) {
    // ESC ESC: the second ESC starts its own wait.
    KeyDecoder d;
    Clock::time_point t0{};
    d.feed("\x1b", t0);
    d.feed("\x1b", t0 + milliseconds(30));
    // The second ESC decides the first one at once, as no sequence begins with both.
    EXPECT_EQ(drain(d), Inputs{esc});
    // At 60 ms the second Esc is 30 ms old and still undecided, so the test needs an escapeTimeout
    // above 30 ms. With a timeout of, say, 50 ms, a wait counted from the first byte would already
    // be over here.
    d.advance(t0 + milliseconds(60));
    EXPECT_EQ(drain(d), Inputs{});
    d.advance(t0 + milliseconds(30) + KeyDecoder::escapeTimeout);
    EXPECT_EQ(drain(d), Inputs{esc});
}

// The same byte stands on both sides of the end marker: inside the paste it is dropped, after it
// the byte is Break. Only the paste state makes the difference.
TEST(KeyDecoderPaste, ControlsAfterThePasteAreKeysAgain) {
    KeyDecoder d;
    Clock::time_point t0{};
    d.feed("\x1b[200~a\x03\x1b[201~\x03", t0);
    // Break, a key again, in its place after what was typed before it.
    EXPECT_EQ(drain(d), (Inputs{ch('a'), breakKey}));
}

TEST(KeyDecoderPaste, APasteWithoutItsEndLetsKeysThroughAgainAfterTheTimeout) {
    KeyDecoder d;
    Clock::time_point t0{};
    d.feed("\x1b[200~ab", t0);
    // An open paste has a deadline even though no character or sequence is cut off. Without one, a
    // lost end marker would leave Ctrl+C dropped for good.
    ASSERT_TRUE(d.deadline());
    EXPECT_EQ(*d.deadline(), t0 + KeyDecoder::sequenceTimeout);
    // Still inside the paste, so the control byte gives no input: only a and b come out.
    d.feed("\x03", t0 + milliseconds(100));
    EXPECT_EQ(drain(d), (Inputs{ch('a'), ch('b')}));
    // The wait is measured from the byte at 100 ms, the last one to arrive, and not from the start
    // of the paste.
    d.advance(t0 + milliseconds(100) + KeyDecoder::sequenceTimeout);
    EXPECT_FALSE(d.deadline());
    d.feed("\x03", t0 + seconds(2));
    EXPECT_EQ(drain(d), Inputs{breakKey});
}

TEST(KeyDecoderPaste, OneLateCallSettlesACutOffCharacterAndItsPaste) {
    // The character is dropped and the paste given up by the same call: nothing may be left
    // with a deadline already past, or a waiting host would spin on it.
    KeyDecoder d;
    Clock::time_point t0{};
    // The byte e2 opens a three-byte character, so two things are unfinished at once: the
    // character and the paste around it.
    d.feed("\x1b[200~\xe2", t0);
    d.advance(t0 + std::chrono::hours(1));
    EXPECT_FALSE(d.deadline());
    EXPECT_EQ(drain(d), Inputs{});
    // Break is the proof that the paste is over, because inside a paste this byte would be
    // dropped.
    d.feed("\x03", t0 + std::chrono::hours(1));
    EXPECT_EQ(drain(d), Inputs{breakKey});
}

TEST(KeyDecoderTiming, PollingPastTheDeadlineDecidesEsc) {
    // A caller that only ever asks without waiting still gets the Esc once its time is up.
    KeyDecoder d;
    Clock::time_point t0{};
    d.feed("\x1b", t0);
    // An empty read brings no bytes but still carries its moment, so it works like advance(). The
    // two polls need an escapeTimeout above 20 ms and of at most 80 ms.
    d.feed("", t0 + milliseconds(20));
    EXPECT_EQ(drain(d), Inputs{});
    d.feed("", t0 + milliseconds(80));
    EXPECT_EQ(drain(d), Inputs{esc});
}

// A flood of input: the queue keeps its limit, one bell for the whole burst, and Break keeps
// its place in typing order, never dropped.
TEST(KeyDecoderFlood, KeysBeyondTheLimitAreDroppedWithOneRefusalAndBreakIsKeptInItsPlace) {
    KeyDecoder d;
    Clock::time_point t0{};
    // The first queueLimit keys fill the queue, the next one leaves a single refusal, and the
    // others leave no trace.
    d.feed(std::string(KeyDecoder::queueLimit + 5000, 'x'), t0);
    d.feed("\x03", t0);
    d.feed("more", t0);
    Inputs in = drain(d);
    // queueLimit keys at the indexes 0 to queueLimit - 1, the refusal at queueLimit and Break
    // behind it. The two extra entries go beyond the limit, and the keys typed after Break add
    // neither an entry nor a second refusal.
    ASSERT_EQ(in.size(), KeyDecoder::queueLimit + 2);
    EXPECT_EQ(in.front(), ch('x'));
    EXPECT_EQ(in[KeyDecoder::queueLimit], TerminalInput::refused());
    EXPECT_EQ(in.back(), breakKey);
    EXPECT_EQ(std::count(in.begin(), in.end(), TerminalInput::refused()), 1);
    // Once there is room again, typing is taken as before, and a new burst has its own bell.
    d.feed("y", t0);
    EXPECT_EQ(drain(d), Inputs{ch('y')});
    // One key more than fits is the smallest burst that rings, which shows that emptying the queue
    // also made the bell ready again.
    d.feed(std::string(KeyDecoder::queueLimit + 1, 'z'), t0);
    in = drain(d);
    EXPECT_EQ(std::count(in.begin(), in.end(), TerminalInput::refused()), 1);
}

// Break may pass the limit, so without a rule of its own a held Ctrl+C could make the queue grow
// without end. Merging the Breaks bounds it.
TEST(KeyDecoderFlood, BreaksInAFullQueueAreKeptButOneBehindAnotherIsOne) {
    KeyDecoder d;
    Clock::time_point t0{};
    // A flood of Ctrl+C after a full queue, and between them keys that are dropped: the first
    // Break ends the line, so the ones behind it change nothing.
    std::string typed(KeyDecoder::queueLimit, 'x');
    for (int i = 0; i < 10000; ++i) {
        typed += "\x03\x03a";
    }
    d.feed(typed, t0);
    Inputs in = drain(d);
    // The x keys, one Break and one refusal for the keys dropped after it. The Breaks of the later
    // rounds come behind that refusal and are still merged with the first, so 10000 rounds add
    // only these two entries.
    ASSERT_EQ(in.size(), KeyDecoder::queueLimit + 2);
    EXPECT_EQ(in[KeyDecoder::queueLimit], breakKey);
    EXPECT_EQ(in.back(), TerminalInput::refused());
    // Below the limit every Break is kept.
    d.feed("\x03\x03", t0);
    EXPECT_EQ(drain(d), (Inputs{breakKey, breakKey}));
}

// Ctrl+Z typed again before the first was taken stops the program once.
TEST(KeyDecoderSuspend, CtrlZTypedAtOnceSuspendsOnce) {
    // Hides the Case of the table above inside this test. It needs a list of reads, because
    // whether a second Ctrl+Z counts depends on whether the first was taken in between.
    struct Case {
        const char* name;
        std::vector<std::string> reads; // each taken before the next arrives
        Inputs expected;
    };
    const TerminalInput suspend = TerminalInput::suspend();
    // In the second case the adjacent literals join into one read. They are written apart because
    // a hex escape takes in each hex digit that follows it, so a or b directly behind the escape
    // would become part of it.
    const Case cases[] = {
        {"three at once", {"\x1a\x1a\x1a"}, {suspend}},
        {"three at once with keys between",
         {"\x1a"
          "a"
          "\x1a"
          "b"},
         {suspend, ch('a'), ch('b')}},
        {"one after another", {"\x1a", "\x1a"}, {suspend, suspend}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder d;
        Clock::time_point t0{};
        Inputs in;
        for (const std::string& r : c.reads) {
            // Draining after each read is what separates the cases: in the last one the first
            // suspend has left the queue before the second arrives, so both count.
            d.feed(r, t0);
            for (const TerminalInput& i : drain(d)) {
                in.push_back(i);
            }
        }
        EXPECT_EQ(in, c.expected);
    }
}

// A paste of characters without a code page 437 form rings one bell, however long it is and
// however it arrives; outside a paste each such character typed rings.
TEST(KeyDecoderFlood, APasteOfCharactersWithoutACodeRingsOnce) {
    std::string emoji;
    for (int i = 0; i < 100000; ++i) {
        emoji += "\xf0\x9f\x98\x80";
    }
    const std::string paste = "\x1b[200~" + emoji + "x\xe2\x82\xac\x1b[201~";
    // The whole paste in one read, then pieces that cut characters. The start marker has 6 bytes,
    // so a read of 4096 holds 4090 bytes of four-byte characters and ends in the middle of one;
    // pieces of 3 bytes cut the markers as well. The last piece may be shorter, as substr stops at
    // the end.
    for (std::size_t chunk : {paste.size(), std::size_t{4096}, std::size_t{3}}) {
        SCOPED_TRACE(chunk);
        KeyDecoder d;
        Clock::time_point t0{};
        for (std::size_t at = 0; at < paste.size(); at += chunk) {
            d.feed(std::string_view(paste).substr(at, chunk), t0);
        }
        // The refusal stands where the first character without a code was, before the x. The euro
        // sign after the x is in the same paste and rings no more.
        EXPECT_EQ(drain(d), (Inputs{TerminalInput::refused(), ch('x')}));
        // The next paste has its own bell; typed ones ring each.
        d.feed("\x1b[200~\xe2\x82\xac\x1b[201~\xe2\x82\xac\xe2\x82\xac", t0);
        // One refusal for the new paste and one for each of the two characters typed after it.
        EXPECT_EQ(drain(d), Inputs(3, TerminalInput::refused()));
    }
}

// A slow link: the answer to a query arrives with gaps longer than any key's sequence takes.
TEST(KeyDecoderReplies, WhileAnswersAreAwaitedASlowAnswerIsStillAnAnswer) {
    Clock::time_point t0{};
    {
        KeyDecoder d;
        // The argument is the moment until which answers are awaited, not a length of time.
        d.expectReplies(t0 + milliseconds(300));
        d.feed("\x1b", t0);
        // Without the expected reply this call would decide the Esc, as the next block shows with
        // the same 120 ms. The second gap, from 120 to 240 ms, would likewise turn ESC [ into Alt
        // with that key.
        d.advance(t0 + milliseconds(120));
        d.feed("[", t0 + milliseconds(120));
        d.advance(t0 + milliseconds(240));
        d.feed("6;16;8t", t0 + milliseconds(240));
        // Long after the wait is over, nothing of the answer may turn up as a late Esc or as typed
        // characters.
        d.advance(t0 + seconds(1));
        EXPECT_EQ(drain(d), Inputs{});
        EXPECT_EQ(drainReplies(d), Replies{reply(TerminalReply::Kind::WindowReport, "6;16;8")});
    }
    {
        // Not awaited: the same bytes are Esc, Alt+[ and typed characters, as before.
        KeyDecoder d;
        d.feed("\x1b", t0);
        d.advance(t0 + milliseconds(120));
        EXPECT_EQ(drain(d), Inputs{esc});
    }
    {
        // The Esc key pressed while answers are awaited is the Esc key once the wait is over.
        KeyDecoder d;
        d.expectReplies(t0 + milliseconds(300));
        d.feed("\x1b", t0);
        ASSERT_TRUE(d.deadline());
        // The end of the wait for answers takes the place of t0 + escapeTimeout, so a host that
        // sleeps until the deadline does not wake early for nothing. The Esc key pays for this
        // with a delay of up to the 300 ms.
        EXPECT_EQ(*d.deadline(), t0 + milliseconds(300));
        d.advance(t0 + milliseconds(299));
        EXPECT_EQ(drain(d), Inputs{});
        d.advance(t0 + milliseconds(300));
        EXPECT_EQ(drain(d), Inputs{esc});
    }
}

} // namespace
} // namespace molveran
