/*
 * Checks UTF-8 in three directions: decoding bytes to code points, writing code points as bytes,
 * and making text fit to show in a message. The decoding table runs takeUtf8 over whole strings,
 * while the decoder tests feed Utf8Decoder byte by byte and look at the step it reports. Broken
 * input is expected to yield a refusal and let decoding go on behind it.
 */
#include "platform/Utf8.h"

#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {
namespace {

// What takeUtf8 makes of a text, one entry per call: the character, or nullopt for bytes that
// are none.
struct DecodeCase {
    const char* name;
    std::string bytes;
    std::vector<std::optional<char32_t>> taken;
};

std::ostream& operator<<(std::ostream& out, const DecodeCase& c) {
    return out << c.name;
}

// The view is this function's own copy, and takeUtf8 shortens it from the front. The loop ends
// only because a call removes at least one byte, even when it returns nullopt.
std::vector<std::optional<char32_t>> takeAll(std::string_view text) {
    std::vector<std::optional<char32_t>> taken;
    while (!text.empty()) {
        taken.push_back(takeUtf8(text));
    }
    return taken;
}

class Utf8Decoding : public testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, TakesCharactersAndRefusesTheRest) {
    EXPECT_EQ(takeAll(GetParam().bytes), GetParam().taken);
}

constexpr std::nullopt_t no = std::nullopt;

// One nullopt can stand for several bytes: E2 94 is a good beginning, so cut off by 'a' it counts
// once. In E0 80 AF the 80 may not follow E0, so the three bytes are refused one by one. Literals
// such as "\x80" "a" are split because 'a' is a hex digit and would otherwise join the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Decoding,
    testing::Values(DecodeCase{"ascii", "aZ~", {U'a', U'Z', U'~'}},
                    DecodeCase{"two_bytes", "\xc3\xa9\xce\xa9", {U'\u00e9', U'\u03a9'}},
                    DecodeCase{"three_bytes", "\xe2\x94\x80", {U'\u2500'}},
                    DecodeCase{"four_bytes", "\xf0\x9f\x98\x80", {U'\U0001f600'}},
                    DecodeCase{"largest", "\xf4\x8f\xbf\xbf", {U'\U0010ffff'}},
                    DecodeCase{"overlong_two", "\xc0\xaf", {no, no}},
                    DecodeCase{"overlong_c1", "\xc1\xbf", {no, no}},
                    DecodeCase{"overlong_three", "\xe0\x80\xaf", {no, no, no}},
                    DecodeCase{"overlong_four", "\xf0\x8f\xbf\xbf", {no, no, no, no}},
                    DecodeCase{"surrogate", "\xed\xa0\x80", {no, no, no}},
                    DecodeCase{"beyond_10ffff", "\xf4\x90\x80\x80", {no, no, no, no}},
                    DecodeCase{"never_used", "\xf5\xff", {no, no}},
                    DecodeCase{"stray_continuation",
                               "\x80"
                               "a",
                               {no, U'a'}},
                    DecodeCase{"cut_off_by_ascii",
                               "\xe2\x94"
                               "a",
                               {no, U'a'}},
                    DecodeCase{"cut_off_by_a_lead", "\xc3\xc3\xa9", {no, U'\u00e9'}},
                    DecodeCase{"ends_too_early", "a\xe2\x94", {U'a', no}}),
    test::CaseName{});

TEST(Utf8Decoder, SaysWhenAByteIsNotTaken) {
    Utf8Decoder decoder;
    EXPECT_EQ(decoder.feed(0xe2), Utf8Decoder::Step::Incomplete);
    EXPECT_TRUE(decoder.pending());
    // Interrupted means that the byte ended an unfinished sequence but was not used itself. The
    // caller has to feed the same byte again, as the next call does, or the 'x' would be lost.
    EXPECT_EQ(decoder.feed('x'), Utf8Decoder::Step::Interrupted);
    EXPECT_FALSE(decoder.pending());
    EXPECT_EQ(decoder.feed('x'), Utf8Decoder::Step::Complete);
    EXPECT_EQ(decoder.codePoint(), U'x');
    EXPECT_EQ(decoder.feed(0xbf), Utf8Decoder::Step::Invalid);
}

TEST(Utf8Decoder, ReadsBackWhatUtf8Writes) {
    // These are the edges where the length changes, 7F/80, 7FF/800 and FFFF/10000, the two
    // neighbours of the surrogate range, and both ends of Unicode.
    for (char32_t cp : {U'\u0000', U'\u007f', U'\u0080', U'\u07ff', U'\u0800', U'\ud7ff', U'\ue000',
                        U'\uffff', U'\U00010000', U'\U0010ffff'}) {
        // The string needs a name of its own: the view points into it and must not outlive it.
        std::string bytes = utf8(cp);
        std::string_view text = bytes;
        EXPECT_EQ(takeUtf8(text), std::optional<char32_t>(cp))
            << std::hex << static_cast<unsigned>(cp);
        EXPECT_TRUE(text.empty());
    }
}

// What a message may show of a text from outside: no byte a terminal would obey.
TEST(ShownSafely, ControlsAndBrokenBytesAreEscapedEverythingElseStays) {
    struct Case {
        std::string_view text;
        std::string_view shown;
    };
    // Escapes are written per byte, not per character: U+009B is well-formed UTF-8 but comes out
    // as \xC2\x9B.
    const Case cases[] = {
        {"12", "12"},
        {"-12.5e3", "-12.5e3"},
        {"\u03a9 \u00e9", "\u03a9 \u00e9"},         // letters of every script stay
        {"\x1b]0;title\x07", "\\x1B]0;title\\x07"}, // a window title
        {"\x1b[2J", "\\x1B[2J"},                    // clearing the screen
        {"1\n.control", "1\\x0A.control"},          // a new line in a netlist comment
        {"\x7f", "\\x7F"},                          // DEL
        {"\xc2\x9b"
         "2J",
         "\\xC2\\x9B2J"}, // C1 CSI, as UTF-8
        {"\x9b"
         "2J",
         "\\x9B2J"},                // C1 CSI as a bare byte
        {"\xff\xfe", "\\xFF\\xFE"}, // no UTF-8 at all
        {"a\\b", "a\\\\b"},         // a backslash cannot fake an escape
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shownSafely(c.text), c.shown) << c.shown;
    }
}

} // namespace
} // namespace molveran
