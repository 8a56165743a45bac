/*
 * Checks how the notice for a terminal that is too small is worded and broken into lines.
 * plainNotice turns the sizes into sentences, and SizeNotice holds a terminal's size together with
 * such sentences, each with a number for how much it is needed. Asked for lines by width alone, it
 * gives each sentence lines of its own; asked with a row count too, it may join sentences or drop
 * some. Two tables of cases, one for each way of asking, compare the exact lines.
 */
#include "platform/terminal/SizeNotice.h"

#include <gtest/gtest.h>

namespace molveran {
namespace {

using Lines = std::vector<std::string>;

// Sentences of a notice of the canvas in a terminal of pixels, each with its need, as a writer
// gives them.
std::vector<NoticeSentence> canvasSentences(CellArea terminal) {
    // A higher number is more needed: in one row the sentence with 0 is given up first, then the
    // one with 2, and the one with 5 is left at the end.
    return {{"The terminal is too small: " + sizeText(terminal) + ".", 2},
            {"The canvas needs 40 x 16.", 3},
            {"It is sharp at 80 x 31.", 0},
            {"Ctrl+C leaves.", 5}};
}

SizeNotice canvasNotice(CellArea terminal) {
    return {terminal, canvasSentences(terminal)};
}

TEST(SizeNotice, PlainWordsSayTheSizesWhatToDoAndHowToLeave) {
    TooSmallFacts facts;
    facts.terminal = {71, 22};
    facts.needed = {80, 20};
    facts.enough = {80, 24};
    EXPECT_EQ((SizeNotice{facts.terminal, plainNotice(facts)}.lines(71)),
              (Lines{"The terminal is too small: 71 x 22.", "This screen needs 80 x 20.",
                     "Enlarge it to 80 x 24 or more.",
                     "Keys typed now wait until the screen can be seen.", "Ctrl+C leaves."}));
    // Only the kind changes here, so a difference in the sentences can come from nothing else. The
    // unwanted sentence has 30 characters and would fit in 71 columns, so comparing whole lines
    // would find it.
    facts.kind = TerminalKind::Console;
    const Lines console = SizeNotice{facts.terminal, plainNotice(facts)}.lines(71);
    EXPECT_EQ(std::count(console.begin(), console.end(), "Enlarge it to 80 x 24 or more."), 0)
        << "a console cannot be enlarged";
}

struct NoticeCase {
    const char* name;
    SizeNotice notice;
    int width;
    Lines lines;
};

// GoogleTest prints a failing parameter through this operator; it must stay in the namespace of
// the type to be found.
std::ostream& operator<<(std::ostream& os, const NoticeCase& c) {
    return os << c.name;
}

class SizeNotices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(SizeNotices, ASentenceToALineBrokenBetweenWords) {
    // No row count is given, so the notice's own rows set no limit: VeryNarrow expects 19 lines
    // from a terminal of 10 rows.
    EXPECT_EQ(GetParam().notice.lines(GetParam().width), GetParam().lines);
}

// The size in the text is fixed, so a case can change the width without changing the words. At 16
// columns "too small: 16 x" would fit with 15 characters, yet the whole size moves to the next
// line.
const std::vector<NoticeSentence> textSentences = {
    {"The terminal is too small: 16 x 10.", 2},
    {"This screen needs 80 x 25.", 3},
    {"Ctrl+C leaves.", 5},
};

INSTANTIATE_TEST_SUITE_P(
    Cases, SizeNotices,
    ::testing::Values(
        NoticeCase{"WideEnough",
                   canvasNotice({71, 22}),
                   71,
                   {"The terminal is too small: 71 x 22.", "The canvas needs 40 x 16.",
                    "It is sharp at 80 x 31.", "Ctrl+C leaves."}},
        // Broken between words, never inside a size; a word longer than the line is cut.
        NoticeCase{"Narrow",
                   {{16, 10}, textSentences},
                   16,
                   {"The terminal is", "too small:", "16 x 10.", "This screen", "needs 80 x 25.",
                    "Ctrl+C leaves."}},
        NoticeCase{"VeryNarrow",
                   {{5, 10}, textSentences},
                   5,
                   {"The", "termi", "nal", "is", "too", "small", ":", "16 x ", "10.", "This",
                    "scree", "n", "needs", "80 x ", "25.", "Ctrl+", "C", "leave", "s."}}),
    [](const auto& info) { return std::string(info.param.name); });

// In too few rows the sentences run on, whole ones to a line where they fit; where even that
// is too many the least needed go first, and the most needed stays to the last.
struct ShortCase {
    const char* name;
    SizeNotice notice;
    Lines lines;
};

std::ostream& operator<<(std::ostream& os, const ShortCase& c) {
    return os << c.name;
}

class ShortNotices : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortNotices, KeepWhatIsMostNeeded) {
    const SizeNotice& n = GetParam().notice;
    // Width and rows both come from the notice's terminal, which is why a ShortCase has no width
    // of its own.
    const Lines got = n.lines(n.terminal.columns, n.terminal.rows);
    EXPECT_EQ(got, GetParam().lines);
    EXPECT_LE(static_cast<int>(got.size()), n.terminal.rows);
}

// At 36 x 3 whole sentences would take four lines, as 23 + 1 + 14 = 38 characters do not fit in
// 36, so the words run on. At 80 x 1 all four sentences need 99 characters; without the least
// needed one they take 75. At 40 x 1 the last two fill the row exactly: 25 + 1 + 14 = 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortNotices,
    ::testing::Values(
        ShortCase{"RoomForALineEach",
                  canvasNotice({80, 4}),
                  {"The terminal is too small: 80 x 4.", "The canvas needs 40 x 16.",
                   "It is sharp at 80 x 31.", "Ctrl+C leaves."}},
        ShortCase{"WholeSentencesToALine",
                  canvasNotice({80, 2}),
                  {"The terminal is too small: 80 x 2. The canvas needs 40 x 16.",
                   "It is sharp at 80 x 31. Ctrl+C leaves."}},
        ShortCase{"RunOnWordByWord",
                  canvasNotice({36, 3}),
                  {"The terminal is too small: 36 x 3.", "The canvas needs 40 x 16. It is",
                   "sharp at 80 x 31. Ctrl+C leaves."}},
        ShortCase{"TheLeastNeededGoesFirst",
                  canvasNotice({80, 1}),
                  {"The terminal is too small: 80 x 1. The canvas needs 40 x 16. Ctrl+C "
                   "leaves."}},
        ShortCase{"ThenTheNextLeast",
                  canvasNotice({40, 1}),
                  {"The canvas needs 40 x 16. Ctrl+C leaves."}},
        ShortCase{"TheMostNeededToTheLast", canvasNotice({14, 1}), {"Ctrl+C leaves."}},
        ShortCase{"CutWhereNotEvenThatFits", canvasNotice({3, 3}), {"Ctr", "l+C", "lea"}},
        ShortCase{"NoRows", canvasNotice({80, 0}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace molveran
