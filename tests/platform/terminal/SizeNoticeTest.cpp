/*
 * Checks the wording and the line breaks of the notice that a too small terminal shows. Two tables
 * of cases feed two parameterized tests: one gives lines() a width alone, so the number of lines
 * is free, the other gives it the terminal's rows as well, so sentences are joined or dropped to
 * fit. A case holds a complete SizeNotice and the exact lines expected, and its name becomes part
 * of the gtest name.
 */
#include "platform/terminal/SizeNotice.h"

#include <gtest/gtest.h>

namespace molveran {
namespace {

using Lines = std::vector<std::string>;

struct NoticeCase {
    const char* name;
    // In order: the terminal's size, the size the screen needs, whether that screen is the
    // schematic, the schematic's size in pixels and its size in characters. The flag turns "This
    // screen needs" into "The schematic needs"; the pixel size is worded "is sharp at".
    SizeNotice notice;
    int width;
    Lines lines;
};

// gtest prints a failing parameter through this operator; without it the message would be a dump
// of the struct's bytes.
std::ostream& operator<<(std::ostream& os, const NoticeCase& c) {
    return os << c.name;
}

class SizeNotices : public ::testing::TestWithParam<NoticeCase> {};

TEST_P(SizeNotices, SayTheSizesAndHowToLeave) {
    // With no row limit nothing is dropped: the 5 x 10 case gives 19 lines, more than the
    // terminal's 10 rows.
    EXPECT_EQ(GetParam().notice.lines(GetParam().width), GetParam().lines);
}

// The last argument names the tests. gtest accepts letters, digits and underscores there and wants
// no name twice, so a new case needs such a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeNotices,
    ::testing::Values(
        NoticeCase{"TextScreenWhereTheSchematicIsCharacters",
                   {{71, 22}, {80, 20}, false, std::nullopt, CellArea{80, 30}},
                   71,
                   {"The terminal is too small: 71 x 22.", "This screen needs 80 x 20.",
                    "The schematic needs 80 x 30.", "Ctrl+C leaves."}},
        NoticeCase{"TextScreenWhereTheSchematicIsPixels",
                   {{71, 22}, {80, 20}, false, CellArea{80, 26}, std::nullopt},
                   71,
                   {"The terminal is too small: 71 x 22.", "This screen needs 80 x 20.",
                    "The schematic is sharp at 80 x 26.", "Ctrl+C leaves."}},
        NoticeCase{"TheSchematicAsCharacters",
                   {{80, 28}, {80, 29}, true, std::nullopt, CellArea{80, 30}},
                   80,
                   {"The terminal is too small: 80 x 28.", "The schematic needs 80 x 29.",
                    "Ctrl+C leaves."}},
        // Broken between words, never inside a size; a word longer than the line is cut.
        NoticeCase{"Narrow",
                   {{16, 10}, {80, 25}, false, std::nullopt, std::nullopt},
                   16,
                   {"The terminal is", "too small:", "16 x 10.", "This screen", "needs 80 x 25.",
                    "Ctrl+C leaves."}},
        NoticeCase{"VeryNarrow",
                   {{5, 10}, {80, 25}, false, std::nullopt, std::nullopt},
                   5,
                   {"The", "termi", "nal", "is", "too", "small", ":", "5 x 1", "0.", "This",
                    "scree", "n", "needs", "80 x ", "25.", "Ctrl+", "C", "leave", "s."}}),
    [](const auto& info) { return std::string(info.param.name); });

// In too few rows the sentences run on, whole ones to a line where they fit; where even that
// is too many the least needed go, and "Ctrl+C leaves." stays to the last.
struct ShortCase {
    const char* name;
    // Width and rows both come from notice.terminal, so unlike NoticeCase there is no separate
    // width.
    SizeNotice notice;
    Lines lines;
};

std::ostream& operator<<(std::ostream& os, const ShortCase& c) {
    return os << c.name;
}

class ShortNotices : public ::testing::TestWithParam<ShortCase> {};

TEST_P(ShortNotices, KeepWhatIsMostNeeded) {
    const SizeNotice& n = GetParam().notice;
    const Lines got = n.lines(n.terminal.columns, n.terminal.rows);
    EXPECT_EQ(got, GetParam().lines);
    // Checks the table as well: an expected list longer than the terminal's rows fails here even
    // if lines() returns just that.
    EXPECT_LE(static_cast<int>(got.size()), n.terminal.rows);
}

// Four sentences in full, of 34, 28, 34 and 14 characters at 80 x 2. Without the sharp size, one
// row of 80 holds the rest: 34 + 1 + 28 + 1 + 14 = 78. At 44 columns the terminal's own size goes
// too, leaving 28 + 1 + 14 = 43.
const SizeNotice schematicNotice(CellArea terminal) {
    return {terminal, {40, 16}, true, CellArea{80, 31}, std::nullopt};
}

// The screen's own need and the schematic's are separate sentences here, and the schematic's is
// the one given up in a single row.
const SizeNotice textNotice(CellArea terminal) {
    return {terminal, {80, 20}, false, std::nullopt, CellArea{80, 30}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortNotices,
    ::testing::Values(
        ShortCase{"RoomForALineEach",
                  schematicNotice({80, 4}),
                  {"The terminal is too small: 80 x 4.", "The schematic needs 40 x 16.",
                   "The schematic is sharp at 80 x 31.", "Ctrl+C leaves."}},
        ShortCase{"WholeSentencesToALine",
                  schematicNotice({80, 2}),
                  {"The terminal is too small: 80 x 2. The schematic needs 40 x 16.",
                   "The schematic is sharp at 80 x 31. Ctrl+C leaves."}},
        ShortCase{"RunOnWordByWord",
                  schematicNotice({40, 3}),
                  {"The terminal is too small: 40 x 3. The",
                   "schematic needs 40 x 16. The schematic",
                   "is sharp at 80 x 31. Ctrl+C leaves."}},
        ShortCase{"TheSharpSizeGoesFirst",
                  schematicNotice({80, 1}),
                  {"The terminal is too small: 80 x 1. The schematic needs 40 x 16. Ctrl+C "
                   "leaves."}},
        ShortCase{"ThenTheOtherScreensSize",
                  textNotice({80, 1}),
                  {"The terminal is too small: 80 x 1. This screen needs 80 x 20. Ctrl+C "
                   "leaves."}},
        ShortCase{"ThenTheTerminalsOwn",
                  schematicNotice({44, 1}),
                  {"The schematic needs 40 x 16. Ctrl+C leaves."}},
        ShortCase{"CtrlCLeavesToTheLast", schematicNotice({14, 1}), {"Ctrl+C leaves."}},
        ShortCase{"CutWhereNotEvenThatFits", schematicNotice({3, 3}), {"Ctr", "l+C", "lea"}},
        ShortCase{"NoRows", schematicNotice({80, 0}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace molveran
