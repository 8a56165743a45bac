// Which rows of the program's screens a terminal with fewer rows leaves out: every screen of
// the program, made by the real program on a scripted host, at 25, 24, 23 and 20 rows.

#include "platform/terminal/RowFit.h"

#include "control/DesignCycle.h"
#include "platform/MemoryHost.h"
#include "screen/ProgramEnd.h"
#include "support/ScreenText.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace molveran {
namespace {

// A text screen as presented: its cells and its cursor.
struct Screen {
    std::array<TextCell, TextColumns * TextRows> text{};
    Cursor cursor;

    std::string row(int r) const {
        Frame f;
        f.text = text;
        return test::rowText(f, r);
    }
    bool showsText(std::string_view s) const {
        for (int r = 1; r <= TextRows; ++r) {
            if (row(r).find(s) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

std::vector<bool> repeatsOf(const Screen& s) {
    return rowsRepeatingAbove(std::span<const TextCell>(s.text), TextColumns);
}

std::optional<int> cursorOf(const Screen& s) {
    if (!s.cursor.visible) {
        return std::nullopt;
    }
    return s.cursor.row - 1;
}

// Every text screen the program presents while it runs the keys (until it waits for one more).
std::vector<Screen> screensOf(const std::function<void(MemoryHost&)>& script,
                              const std::filesystem::path& data = MOLVERAN_TEST_DATA_DIR) {
    MemoryHost host;
    std::vector<Screen> screens;
    host.onPresent = [&](const Frame& f) {
        if (f.mode == DisplayMode::Text) {
            screens.push_back({f.text, f.cursor});
        }
    };
    script(host);
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    DesignCycle cycle(screen, canvas, data);
    try {
        cycle.run();
    } catch (const ProgramEnd&) {
    } catch (const ScriptEnded&) {
    }
    return screens;
}

std::function<void(MemoryHost&)> typing(std::string keys) {
    return [keys](MemoryHost& h) { h.type(keys); };
}

// The last screen presented, or the last that shows a text.
Screen screenOf(const std::vector<Screen>& screens, std::string_view showing = {}) {
    for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
        if (showing.empty() || it->showsText(showing)) {
            return *it;
        }
    }
    ADD_FAILURE() << "no screen shows " << showing;
    return {};
}

// Rows counted from 1 here, as on the screen.
using Rows = std::vector<int>;

Rows oneBased(const RowFit& fit) {
    Rows rows;
    for (int r : fit.leftOut) {
        rows.push_back(r + 1);
    }
    return rows;
}

std::string describe(const Rows& rows) {
    std::ostringstream s;
    s << '{';
    for (std::size_t i = 0; i < rows.size(); ++i) {
        s << (i ? "," : "") << rows[i];
    }
    s << '}';
    return s.str();
}

// Every row left out repeats the row above it (characters and colours) and holds no cursor.
void expectSound(const Screen& s, const RowFit& fit) {
    for (int r : fit.leftOut) {
        ASSERT_GE(r, 1) << "the top row has no row above";
        for (int c = 1; c <= TextColumns; ++c) {
            const TextCell& here = s.text[static_cast<std::size_t>(r * TextColumns + c - 1)];
            const TextCell& above = s.text[static_cast<std::size_t>((r - 1) * TextColumns + c - 1)];
            ASSERT_EQ(here, above) << "row " << r + 1 << " column " << c << " differs from above";
        }
        if (s.cursor.visible) {
            EXPECT_NE(r + 1, s.cursor.row) << "the cursor's row is left out";
        }
    }
}

// The rows 19 to 23 of the form (and of most screens) stand empty below the last question.
const Rows formAt20 = {19, 20, 21, 22, 23};

struct ScreenCase {
    const char* name;
    std::function<Screen()> make;
    // The rows left out at 24, 23 and 20 rows of terminal (none at 25).
    Rows at24;
    Rows at23;
    Rows at20;
};

std::ostream& operator<<(std::ostream& os, const ScreenCase& c) {
    return os << c.name;
}

Screen waitingAfter(const std::string& keys) {
    return screenOf(screensOf(typing(keys)));
}

const ScreenCase screenCases[] = {
    // Rows 3 and 20 to 23 are cyan under cyan; the footer and the cursor stand on row 25.
    {"Title", [] { return waitingAfter(""); }, {23}, {22, 23}, {3, 20, 21, 22, 23}},
    {"TitleWithALineTyped",
     [] { return waitingAfter("a line typed"); },
     {23},
     {22, 23},
     {3, 20, 21, 22, 23}},
    // The form asking question 1: rows 3 to 6 and 12 to 23 are empty cyan rows.
    {"FormQuestion1", [] { return waitingAfter("\r"); }, {23}, {22, 23}, formAt20},
    {"FormQuestion2", [] { return waitingAfter("\rn\r"); }, {23}, {22, 23}, formAt20},
    {"FormQuestion2Typing", [] { return waitingAfter("\rn\r12"); }, {23}, {22, 23}, formAt20},
    {"FormSupplyRefused", [] { return waitingAfter("\rn\r2\r"); }, {23}, {22, 23}, formAt20},
    {"FormRetryTyped", [] { return waitingAfter("\rn\r2\rsomething"); }, {23}, {22, 23}, formAt20},
    {"FormQuestion2AfterTheRetry",
     [] { return waitingAfter("\rn\r2\r\r"); },
     {23},
     {22, 23},
     formAt20},
    {"FormQuestion3", [] { return waitingAfter("\rp\r-12\r"); }, {23}, {22, 23}, formAt20},
    {"FormFrequencyRefused",
     [] { return waitingAfter("\rp\r-12\r0\r"); },
     {23},
     {22, 23},
     formAt20},
    // The whole form: rows 3 to 6 and 19 to 23.
    {"FormQuestion4", [] { return waitingAfter("\rn\r9\r1000\r"); }, {23}, {22, 23}, formAt20},
    {"FormQuestion4Typed",
     [] { return waitingAfter("\rn\r9\r1000\r10"); },
     {23},
     {22, 23},
     formAt20},
    // "Redo from start" on row 17, the line read again on row 18, where the cursor is.
    {"FormRedoFromStart",
     [] { return waitingAfter("\rn\r9\r1000\r1,5\r"); },
     {23},
     {22, 23},
     formAt20},
    // Typed on row 18, it has content of its own, and row 19 no longer repeats it.
    {"FormRedoFromStartTyped",
     [] { return waitingAfter("\rn\r9\r1000\r1,5\r5"); },
     {23},
     {22, 23},
     {6, 20, 21, 22, 23}},
    // A blue screen with one line on row 12.
    {"ComputingValues",
     [] { return screenOf(screensOf(typing("\rn\r9\r1000\r5\r")), "COMPUTING VALUES"); },
     {25},
     {24, 25},
     {21, 22, 23, 24, 25}},
    // Below "COMPUTING VALUES": the report on row 14, "Hit any key" on row 16.
    {"FatalReport",
     [] {
         return screenOf(screensOf(typing("\rn\r9\r1000\r5\r"), "no such directory"),
                         "Hit any key to return to system");
     },
     {25},
     {24, 25},
     {21, 22, 23, 24, 25}},
    // "*Break*" on the question's row, "Hit any key" on the row below.
    {"BreakOnTheForm",
     [] {
         return screenOf(screensOf([](MemoryHost& h) { h.type("\rn\r12").type(Key::breakKey()); }),
                         "*Break*");
     },
     {23},
     {22, 23},
     formAt20},
    // On row 25 the line end after "*Break*" scrolls the screen up by one row.
    {"BreakOnTheTitle",
     [] {
         return screenOf(screensOf([](MemoryHost& h) { h.type("typed").type(Key::breakKey()); }),
                         "Hit any key");
     },
     {22},
     {21, 22},
     {2, 19, 20, 21, 22}},
};

class ScreensFitted : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreensFitted, RowsLeftOutAt25_24_23And20Rows) {
    const ScreenCase& c = GetParam();
    const Screen s = c.make();
    const auto repeats = repeatsOf(s);
    ASSERT_EQ(repeats.size(), static_cast<std::size_t>(TextRows));
    const std::pair<int, Rows> expected[] = {{25, {}}, {24, c.at24}, {23, c.at23}, {20, c.at20}};
    for (const auto& [rows, want] : expected) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        auto fit = fitRows(repeats, cursorOf(s), rows);
        ASSERT_TRUE(fit.has_value());
        EXPECT_EQ(describe(oneBased(*fit)), describe(want));
        expectSound(s, *fit);
        EXPECT_EQ(TextRows - static_cast<int>(fit->leftOut.size()), std::min(rows, TextRows));
    }
    EXPECT_LE(fewestRows(repeats, cursorOf(s)), 20);
}

INSTANTIATE_TEST_SUITE_P(Program, ScreensFitted, ::testing::ValuesIn(screenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows stay where they are on the terminal while the form is filled in, refusals and
// retries included: the choice carried from screen to screen, as the terminal host does, never
// changes from the moment the first question is asked to the last.
TEST(ScreensFitted, FillingInTheFormMovesNoRow) {
    const auto screens = screensOf(typing("\rn\r2\rretry\r50\r9\r-5\r\r0\r1000\r10"));
    for (int rows : {24, 23, 20}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        RowFit fit;
        std::optional<RowFit> onTheForm;
        int formScreens = 0;
        for (const Screen& s : screens) {
            auto next = fitRows(repeatsOf(s), cursorOf(s), rows, fit);
            ASSERT_TRUE(next.has_value());
            expectSound(s, *next);
            fit = *next;
            if (s.cursor.visible && s.showsText("NPN design or PNP design.")) {
                if (!onTheForm) {
                    onTheForm = fit;
                }
                ++formScreens;
                ASSERT_EQ(describe(oneBased(fit)), describe(oneBased(*onTheForm)))
                    << "after " << formScreens << " screens of the form";
            }
        }
        EXPECT_GT(formScreens, 20);
    }
}

// A row left out stays left out while it repeats the row above; one that gets content of its
// own is shown again, and another row is left out instead, from the lowest run up.
TEST(RowFit, KeepsItsChoiceUntilARowLeftOutGetsContent) {
    //                          0      1     2     3      4     5     6     7
    std::vector<bool> repeats = {false, true, true, false, true, true, true, false};
    auto first = fitRows(repeats, std::nullopt, 6);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->leftOut, (std::vector<int>{5, 6}));
    // Row 6 gets content of its own: row 4 takes its place (row 5 stays).
    repeats[6] = false;
    auto second = fitRows(repeats, std::nullopt, 6, *first);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->leftOut, (std::vector<int>{4, 5}));
    // Row 6 is empty again: the choice stays as it is, though row 6 is lower.
    repeats[6] = true;
    auto third = fitRows(repeats, std::nullopt, 6, *second);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->leftOut, (std::vector<int>{4, 5}));
    // The cursor comes to row 5: the lowest row that may go, row 6, takes its place.
    auto fourth = fitRows(repeats, 5, 6, *third);
    ASSERT_TRUE(fourth);
    EXPECT_EQ(fourth->leftOut, (std::vector<int>{4, 6}));
    // A row more: rows 4 and 6 kept, 2 added; a row less: the lower of them kept.
    EXPECT_EQ(fitRows(repeats, 5, 5, *fourth)->leftOut, (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(fitRows(repeats, 5, 7, *fourth)->leftOut, (std::vector<int>{6}));
    // Large enough: nothing is left out.
    EXPECT_TRUE(fitRows(repeats, 5, 8, *fourth)->leftOut.empty());
    EXPECT_TRUE(fitRows(repeats, 5, 30, *fourth)->leftOut.empty());
}

TEST(RowFit, TooFewRowsThatRepeatCannotBeFitted) {
    const std::vector<bool> repeats = {false, true, false, true, true};
    EXPECT_EQ(fewestRows(repeats, std::nullopt), 2);
    EXPECT_TRUE(fitRows(repeats, std::nullopt, 2));
    EXPECT_FALSE(fitRows(repeats, std::nullopt, 1));
    // Not the cursor's row.
    EXPECT_EQ(fewestRows(repeats, 4), 3);
    EXPECT_FALSE(fitRows(repeats, 4, 2));
    EXPECT_FALSE(fitRows(repeats, std::nullopt, 0));
}

TEST(RowFit, TerminalRowsOfTheRowsShown) {
    RowFit fit{{2, 3, 6}};
    const int shown[] = {0, 1, -1, -1, 2, 3, -1, 4, 5};
    for (int r = 0; r < 9; ++r) {
        EXPECT_EQ(fit.shownAt(r), shown[r]) << r;
        EXPECT_EQ(fit.shows(r), shown[r] >= 0) << r;
        if (shown[r] >= 0) {
            EXPECT_EQ(fit.rowAt(shown[r]), r) << r;
        }
    }
}

TEST(RowFit, RowsThatRepeatTheRowAbove) {
    struct C {
        char ch;
        int colour;
        bool operator==(const C&) const = default;
    };
    const std::vector<C> cells = {{'a', 1}, {' ', 1}, {'a', 1}, {' ', 1}, {'a', 2},
                                  {' ', 1}, {'a', 2}, {' ', 1}, {' ', 1}, {' ', 1}};
    EXPECT_EQ(rowsRepeatingAbove(std::span<const C>(cells), 2),
              (std::vector<bool>{false, true, false, true, false}));
}

} // namespace
} // namespace molveran
