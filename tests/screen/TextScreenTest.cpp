/*
 * Drives the text screen with scripted keys and checks the frames, cursor positions, bell counts
 * and exit statuses that result. A MemoryHost stands in for both keyboard and display: keys are
 * queued before the call that consumes them, and the last presented frame is then read back row by
 * row or cell by cell. Screen and host share that state, so a test that loops over cases builds a
 * new pair for each one. The ends of the program arrive as ProgramEnd exceptions carrying a
 * status, while ScriptEnded marks a read that ran out of keys. The reply rules are also checked on
 * their own, without a host.
 */
#include "screen/TextScreen.h"

#include "platform/MemoryHost.h"
#include "screen/GraphicsCanvas.h"
#include "screen/ProgramEnd.h"
#include "screen/ReplyRules.h"
#include "support/ScreenText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace molveran {
namespace {

using test::rowBackground;
using test::rowForeground;
using test::rowText;
using ::testing::MatchesRegex;

// Extended keys come out of pollKey as two characters, a zero and the scan code, unlike the
// single-character keys further down.
const Key Left = Key::extended(scan::Left);
const Key Right = Key::extended(scan::Right);
const Key Home = Key::extended(scan::Home);
const Key End = Key::extended(scan::End);
const Key Ins = Key::extended(scan::Ins);
const Key Del = Key::extended(scan::Del);
const Key Up = Key::extended(scan::Up);
const Key Down = Key::extended(scan::Down);
const Key Backspace = Key::character(keycode::Backspace);
const Key Esc = Key::character(keycode::Escape);
const Key Enter = Key::character(keycode::Enter);

// Comparing a whole row with a padded text also proves that the rest of the row is blank. A text
// longer than the row would be cut, not reported.
std::string padded(std::string s) {
    s.resize(TextColumns, ' ');
    return s;
}

// GoogleTest builds a new fixture for each test, so keys, bells, colours and cursor do not carry
// over from one test to the next.
class TextScreenTest : public ::testing::Test {
protected:
    // Runs the steps; returns the exit status when they end the program.
    std::optional<int> run(const std::function<void()>& steps) {
        // Catches ProgramEnd and lets unrelated exceptions through to fail the test. The empty
        // result keeps "the steps returned" apart from status 0, so expecting 0 also proves that
        // the program ended.
        try {
            steps();
        } catch (const ProgramEnd& end) {
            return end.status;
        }
        return std::nullopt;
    }

    // Fills every row with its own letter so that scrolling shows.
    void fillRows() {
        // Row 1 gets A and row 25 gets Y. Each text fills its row without a line end, which leaves
        // the wrap pending, so even rows 24 and 25 are filled without scrolling. The cursor is
        // left behind row 25; callers move it before they print.
        for (int r = 1; r <= TextRows; ++r) {
            screen.moveCursor(r, 1);
            screen.printText(std::string(TextColumns, static_cast<char>('A' + r - 1)), false);
        }
    }

    // Looks at what the host received rather than at the state of the screen object, so the checks
    // cover the presenting as well.
    const Frame& shown() const { return host.lastFrame(); }

    // Must stay declared before the screen: members are built in this order and destroyed in
    // reverse, and the screen works on this host.
    MemoryHost host;
    TextScreen screen{host};
};

// ---- Printing, line ends and scrolling ------------------------------------------------------

TEST_F(TextScreenTest, TextEndingInColumn80ThenLineEndMovesDownOneRow) {
    fillRows();
    screen.moveCursor(3, 1);
    // The 80th character leaves the cursor pending on row 3, and the line end then uses up that
    // pending wrap. Doing both would end on row 5. The untouched D row shows that nothing was
    // scrolled or erased either.
    screen.printText(std::string(80, 'x'), true);
    EXPECT_EQ(screen.cursorRow(), 4);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(rowText(shown(), 3), std::string(80, 'x'));
    EXPECT_EQ(rowText(shown(), 4), std::string(80, 'D'));
}

TEST_F(TextScreenTest, PendingColumnWrapsOnlyWhenTheNextCharacterComes) {
    screen.moveCursor(5, 1);
    screen.printText(std::string(80, 'x'), false);
    EXPECT_EQ(screen.cursorColumn(), 81);
    EXPECT_EQ(screen.cursorRow(), 5);
    // An empty text brings no character, so it must not trigger the pending wrap.
    screen.printText("", false);
    EXPECT_EQ(screen.cursorColumn(), 81);
    screen.printText("y", false);
    EXPECT_EQ(rowText(shown(), 6), padded("y"));
    EXPECT_EQ(screen.cursorRow(), 6);
    EXPECT_EQ(screen.cursorColumn(), 2);
}

// An item is moved to the next row as a whole instead of being split, except from column 1, where
// a line end would gain no room.
TEST_F(TextScreenTest, ItemThatDoesNotFitStartsOnTheNextRow) {
    struct Case {
        int column;
        std::string item;
        int row;   // where the item starts
        int start; // and in which column
    };
    const std::vector<Case> cases = {
        {75, "123456", 7, 75},            // exactly the six columns left
        {75, "1234567", 8, 1},            // one too many: line end first
        {1, std::string(100, 'w'), 7, 1}, // longer than a row from column 1: no line end first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        MemoryHost h;
        TextScreen s{h};
        s.moveCursor(7, c.column);
        s.printText(c.item, false);
        // The first character is enough to tell the cases apart: it lands on row 7 if no line end
        // came first and on row 8 if one did.
        EXPECT_EQ(h.lastFrame().cell(c.row, c.start).ch, static_cast<std::uint8_t>(c.item[0]));
    }
}

TEST_F(TextScreenTest, LineEndOnRow24ScrollsThePrintWindowOnly) {
    fillRows();
    // The blank row that scrolls in takes the current colours, not those of the rows around it.
    // The colour helpers give one hexadecimal digit per cell, so foreground 14 reads as E and
    // background 1 as 1.
    screen.setColors(14, 1);
    screen.moveCursor(24, 1);
    screen.printText("end", true);
    EXPECT_EQ(rowText(shown(), 1), std::string(80, 'B'));
    // Row 24 held X; "end" replaced its first three letters before the scroll moved it up to row
    // 23, leaving 77 of them.
    EXPECT_EQ(rowText(shown(), 23), padded("end" + std::string(77, 'X')));
    EXPECT_EQ(rowText(shown(), 24), std::string(80, ' '));
    EXPECT_EQ(rowBackground(shown(), 24), std::string(80, '1'));
    EXPECT_EQ(rowForeground(shown(), 24), std::string(80, 'E'));
    EXPECT_EQ(rowText(shown(), 25), std::string(80, 'Y'));
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, LineEndOnRow25ScrollsRowsAboveAndKeepsRow25) {
    fillRows();
    screen.setColors(15, 1);
    screen.moveCursor(25, 1);
    // The text fills row 25 to column 80, so the line end meets a pending wrap there. Rows 1 to 24
    // move up and the cursor goes to row 24, while row 25 keeps its text.
    screen.printText(std::string(80, '#'), true);
    EXPECT_EQ(rowText(shown(), 25), std::string(80, '#'));
    for (int r = 1; r <= 23; ++r) {
        // Each row now shows the letter of the row below it: row 1 shows B and row 23 shows X.
        EXPECT_EQ(rowText(shown(), r), std::string(80, static_cast<char>('A' + r))) << r;
    }
    EXPECT_EQ(rowText(shown(), 24), std::string(80, ' '));
    EXPECT_EQ(rowBackground(shown(), 24), std::string(80, '1'));
    EXPECT_EQ(screen.cursorRow(), 24);
    EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, ColoursApplyToLaterOutputAndShowTheLowBitsOfTheBackground) {
    screen.printText("a", false);
    // Only the low three bits of the background show: 9 is 8 + 1, so the cells get background 1.
    screen.setColors(14, 9);
    EXPECT_EQ(shown().cell(1, 1).fg, 7); // cells already written keep their colours
    screen.clearScreen();
    screen.printText("b", false);
    EXPECT_EQ(rowBackground(shown(), 25), std::string(80, '1'));
    EXPECT_EQ(shown().cell(1, 1).ch, 'b');
    EXPECT_EQ(shown().cell(1, 1).fg, 14);
    EXPECT_EQ(shown().cell(1, 1).bg, 1);
    // A foreground of 16 or more blinks in the colour that is left: 20 is 16 + 4, so colour 4 with
    // blink.
    screen.setColors(20, 0);
    screen.printText("c", false);
    EXPECT_EQ(shown().cell(1, 2).fg, 4);
    EXPECT_TRUE(shown().cell(1, 2).blink);
}

// The reset that setTextMode does when it leaves the canvas must not happen here: text, colours
// and cursor all stay as they were.
TEST_F(TextScreenTest, SetTextModeDoesNothingOnTheTextScreen) {
    screen.setColors(2, 3);
    screen.printText("keep", false);
    screen.setTextMode();
    EXPECT_EQ(rowText(shown(), 1), padded("keep"));
    EXPECT_EQ(screen.foreground(), 2);
    EXPECT_EQ(screen.cursorColumn(), 5);
}

TEST_F(TextScreenTest, PrintingReachesTheHostAtOnce) {
    // Only a rise in the count is asked for, so the test does not depend on how many frames one
    // print presents.
    int before = host.presentCount();
    screen.printText("now", false);
    EXPECT_GT(host.presentCount(), before);
    EXPECT_EQ(rowText(shown(), 1), padded("now"));
}

TEST_F(TextScreenTest, ArgumentsOutOfRangeAreIllegalFunctionCalls) {
    const std::vector<std::pair<std::string, std::function<void(TextScreen&)>>> calls = {
        {"row 0", [](TextScreen& s) { s.moveCursor(0, 1); }},
        {"row 26", [](TextScreen& s) { s.moveCursor(26, 1); }},
        {"column 81", [](TextScreen& s) { s.moveCursor(1, 81); }},
        {"foreground 32", [](TextScreen& s) { s.setColors(32, 0); }},
        {"background 16", [](TextScreen& s) { s.setColors(0, 16); }},
        {"negative colour", [](TextScreen& s) { s.setColors(-1, 0); }},
        {"negative repeat", [](TextScreen& s) { s.repeatChar(-1, 65); }},
        {"negative left", [](TextScreen& s) { s.leftChars("abc", -1); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        MemoryHost h;
        // An illegal call reports on the screen and waits for a key. Keys typed ahead are
        // discarded before that wait, so the answer has to come after a pause.
        h.pause().type("x");
        TextScreen s{h};
        // The report starts on the row below the cursor, hence row 4 in the check.
        s.moveCursor(3, 1);
        std::optional<int> status;
        try {
            call(s);
        } catch (const ProgramEnd& e) {
            status = e.status;
        }
        EXPECT_EQ(status, 255);
        EXPECT_THAT(rowText(h.lastFrame(), 4), ::testing::StartsWith("Illegal function call in "));
    }
}

TEST(TextHelpers, RepeatUpperAndLeft) {
    MemoryHost h;
    TextScreen s{h};
    EXPECT_EQ(s.repeatChar(0, 205), "");
    EXPECT_EQ(s.repeatChar(3, 205), "\xCD\xCD\xCD");
    EXPECT_EQ(upperCase("y"), "Y");
    // Only the letters a to z change. The byte 0x82 and the brace, which follows z directly in
    // ASCII, show that neither end of the range is overrun.
    EXPECT_EQ(upperCase("aZ9\x82{"), "AZ9\x82{");
    EXPECT_EQ(s.leftChars("", 1), "");
    EXPECT_EQ(s.leftChars("yes", 1), "y");
    EXPECT_EQ(s.leftChars("yes", 0), "");
    // A count beyond the length gives the whole text; only a negative count is an illegal function
    // call.
    EXPECT_EQ(s.leftChars("yes", 10), "yes");
}

// ---- Line input -----------------------------------------------------------------------------

TEST(ReplyRules, TheReplyOfATypedLine) {
    struct Case {
        std::string line;
        std::optional<std::string> reply; // nullopt: "Redo from start"
    };
    // Blanks, tabs and line feeds before the reply are skipped, but at the end of an unquoted
    // reply only blanks are dropped, so a tab there stays. A comma outside quotes rejects the
    // line. A leading quote keeps commas and blanks up to the closing quote or the end of the
    // line, and after the closing quote only blanks and tabs may follow. A quote further inside is
    // an ordinary character.
    const std::vector<Case> cases = {
        {"", ""},
        {"   ", ""},
        {"p", "p"},
        {"  12 V  ", "12 V"},
        {"\t\n 7", "7"},
        {"3,5", std::nullopt},
        {"3,", std::nullopt},
        {",", std::nullopt},
        {"\" a,b ", " a,b "},
        {"\"ab\"", "ab"},
        {"\"ab\"  \t", "ab"},
        {"\"ab\" x", std::nullopt},
        {"\"ab\",", std::nullopt},
        {"  \"  x  \"", "  x  "},
        {"a\"b", "a\"b"},
        {"trailing tab\t", "trailing tab\t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(replyOf(c.line), c.reply) << '[' << c.line << ']';
    }
}

TEST_F(TextScreenTest, ReadLineEchoesAtTheCursorAndEndsTheLine) {
    // The keys must be queued before the read, which otherwise ends in ScriptEnded.
    host.type("p\r");
    screen.moveCursor(8, 47);
    EXPECT_EQ(screen.readLine(""), "p");
    EXPECT_EQ(shown().cell(8, 47).ch, 'p');
    EXPECT_EQ(screen.cursorRow(), 9);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_FALSE(shown().cursor.visible);
}

TEST_F(TextScreenTest, ReadLinePrintsThePromptWithoutAQuestionMark) {
    host.type("yes\r");
    screen.moveCursor(12, 19);
    screen.setColors(0, 7);
    EXPECT_EQ(screen.readLine(" Press <ENTER> to try again."), "yes");
    // The prompt is 28 characters long and the echo adds 3, so 31 cells from column 19 (index 18)
    // are compared. The echo uses the current colours just as the prompt does.
    EXPECT_EQ(rowText(shown(), 12).substr(18, 31), " Press <ENTER> to try again.yes");
    EXPECT_EQ(rowBackground(shown(), 12).substr(18, 31), std::string(31, '7'));
}

TEST_F(TextScreenTest, CommaOutsideQuotesAsksAgainTwoRowsBelow) {
    host.type("3,5\r").type("42\r");
    screen.moveCursor(8, 1);
    // ENTER moves from row 8 to row 9, which stays blank; the message comes on row 10 and the new
    // line is read on row 11. The caller sees only the accepted reply.
    EXPECT_EQ(screen.readLine(""), "42");
    EXPECT_EQ(rowText(shown(), 8), padded("3,5"));
    EXPECT_EQ(rowText(shown(), 9), padded(""));
    EXPECT_EQ(rowText(shown(), 10), padded("Redo from start"));
    EXPECT_EQ(rowText(shown(), 11), padded("42"));
    EXPECT_EQ(screen.cursorRow(), 12);
}

TEST_F(TextScreenTest, RedoFromStartPrintsThePromptAgain) {
    host.type("a,b\r").type("c\r");
    screen.moveCursor(2, 1);
    EXPECT_EQ(screen.readLine("? "), "c");
    EXPECT_EQ(rowText(shown(), 2), padded("? a,b"));
    EXPECT_EQ(rowText(shown(), 4), padded("Redo from start"));
    EXPECT_EQ(rowText(shown(), 5), padded("? c"));
}

TEST_F(TextScreenTest, EditKeys) {
    struct Case {
        std::string name;
        std::vector<Key> keys;
        std::string reply;
        std::string shownRow; // row 3 from column 1
        int bells = 0;
    };
    // The cast to an unsigned byte keeps character codes above 127 from turning negative on the
    // way to a key.
    auto chars = [](std::string_view s) {
        std::vector<Key> k;
        for (char c : s) {
            k.push_back(Key::character(static_cast<std::uint8_t>(c)));
        }
        return k;
    };
    // Lets typed text and braced groups of editing keys be mixed in one case.
    auto join = [](std::initializer_list<std::vector<Key>> parts) {
        std::vector<Key> all;
        for (const auto& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    };
    // Typing overwrites until Ins is pressed: after "abc" two Lefts put the cursor on b, so X
    // gives "aXc", but with Ins the letters XY go in before b. Backspace removes the character to
    // the left, yet at the start of the line it removes the one under the cursor, as Del does.
    // Right at the end adds a blank. Up and Down ring the bell, while F1, PgUp and Tab are dropped
    // silently.
    const std::vector<Case> cases = {
        {"overwrite", join({chars("abc"), {Left, Left}, chars("X")}), "aXc", "aXc"},
        {"insert", join({chars("abc"), {Left, Left, Ins}, chars("XY")}), "aXYbc", "aXYbc"},
        {"insert toggles back", join({chars("abc"), {Home, Ins, Ins}, chars("Z")}), "Zbc", "Zbc"},
        {"backspace", join({chars("abc"), {Backspace, Backspace}}), "a", "a"},
        {"backspace in the middle", join({chars("abcd"), {Left, Backspace}}), "abd", "abd"},
        {"backspace at the start", join({chars("abc"), {Home, Backspace}}), "bc", "bc"},
        {"backspace on empty line", {Backspace, Backspace}, "", ""},
        {"del", join({chars("abc"), {Home, Del}}), "bc", "bc"},
        {"del at the end", join({chars("abc"), {Del}}), "abc", "abc"},
        {"right at the end appends a blank", join({chars("ab"), {Right}, chars("c")}), "ab c",
         "ab c"},
        {"right inside moves", join({chars("ab"), {Home, Right}, chars("X")}), "aX", "aX"},
        {"left at the start stays", join({{Left, Left}, chars("q")}), "q", "q"},
        {"home and end", join({chars("abc"), {Home}, chars("X"), {End}, chars("Y")}), "XbcY",
         "XbcY"},
        {"esc erases the line", join({chars("abc"), {Esc}, chars("d")}), "d", "d"},
        {"up and down ring", join({chars("ab"), {Up, Down}}), "ab", "ab", 2},
        {"other keys are ignored",
         join({chars("a"), {Key::extended(scan::F1), Key::extended(scan::PgUp)}, chars("\tb")}),
         "ab", "ab"},
        {"enter mid-line returns the whole line", join({chars("abc"), {Home}}), "abc", "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryHost h;
        for (Key k : c.keys) {
            h.type(k);
        }
        // ENTER closes every case, so the last one submits with the cursor on the first character
        // and must still return all three.
        h.type(Enter);
        TextScreen s{h};
        s.moveCursor(3, 1);
        EXPECT_EQ(s.readLine(""), c.reply);
        EXPECT_EQ(rowText(h.lastFrame(), 3), padded(c.shownRow));
        EXPECT_EQ(h.bellCount(), c.bells);
    }
}

TEST_F(TextScreenTest, RepliesAsTyped) {
    struct Case {
        std::string typed;
        std::string reply;
    };
    const std::vector<Case> cases = {
        {"   ", ""},
        {"  12 V  ", "12 V"},
        {"\" a,b ", " a,b "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        MemoryHost h;
        h.type(c.typed + "\r");
        TextScreen s{h};
        // For a line read on row 8 the message after a rejected reply would appear on row 10, the
        // row checked below.
        s.moveCursor(8, 47);
        EXPECT_EQ(s.readLine(""), c.reply);
        EXPECT_EQ(rowText(h.lastFrame(), 10), padded("")); // no "Redo from start"
    }
}

TEST_F(TextScreenTest, TheLineHoldsAtMost255Characters) {
    // The 256th character is refused with one bell. Right at the end would append a blank, which
    // no longer fits either and rings the second.
    host.type(std::string(256, 'z')).type(Right).type("\r");
    screen.moveCursor(1, 1);
    EXPECT_EQ(screen.readLine(""), std::string(255, 'z'));
    EXPECT_EQ(host.bellCount(), 2);
}

TEST_F(TextScreenTest, InsertIntoAFullLineRings) {
    // The length limit holds in the middle of the line too: in insert mode the letter is refused
    // and nothing is pushed out at the end.
    host.type(std::string(255, 'z')).type({Home, Ins}).type("a\r");
    screen.moveCursor(1, 1);
    EXPECT_EQ(screen.readLine(""), std::string(255, 'z'));
    EXPECT_EQ(host.bellCount(), 1);
}

TEST_F(TextScreenTest, EchoWrapsAtColumn80) {
    host.type("abcde\r");
    // Three columns are left, 78 to 80, so "abc" fills them and "de" goes on at column 1 of row 6.
    // ENTER then counts from row 6, not from the row where the line began.
    screen.moveCursor(5, 78);
    EXPECT_EQ(screen.readLine(""), "abcde");
    EXPECT_EQ(rowText(shown(), 5).substr(77), "abc");
    EXPECT_EQ(rowText(shown(), 6), padded("de"));
    EXPECT_EQ(screen.cursorRow(), 7);
}

TEST_F(TextScreenTest, EchoFromRow25ScrollsAndContinuesOnRow24) {
    // A line read on the row below the print window: its wrap is a line end on that row.
    fillRows();
    // Columns 55 to 80 hold 26 characters, so the q's fill the row exactly and "r" is the first to
    // need the wrap.
    screen.moveCursor(25, 55);
    host.type(std::string(26, 'q') + "rst" + "\r");
    EXPECT_EQ(screen.readLine(""), std::string(26, 'q') + "rst");
    // Typing "r" scrolled rows 1 to 24 once, ENTER on row 24 once more.
    EXPECT_EQ(rowText(shown(), 25).substr(54), std::string(26, 'q'));
    // "rst" was echoed on row 24 and moved up with the final line end. The X row started as row 24
    // and has moved up twice.
    EXPECT_EQ(rowText(shown(), 23), padded("rst"));
    EXPECT_EQ(rowText(shown(), 22), std::string(80, 'X'));
    EXPECT_EQ(rowText(shown(), 24), padded(""));
}

TEST_F(TextScreenTest, EditingAWrappedLineDoesNotScrollAgain) {
    fillRows();
    screen.moveCursor(24, 78);
    // "abc" fills columns 78 to 80 and "def" wraps, which scrolls the start of the line up to row
    // 23. Home must follow it there for X to replace a; redrawing from the old row 24 would wrap
    // and scroll once more. End and two Backspaces then remove f and e.
    host.type("abcdef").type({Home}).type("X").type({End, Backspace, Backspace}).type("\r");
    EXPECT_EQ(screen.readLine(""), "Xbcd");
    // One scroll when the echo wrapped, one for the final line end.
    EXPECT_EQ(rowText(shown(), 22).substr(77), "Xbc");
    EXPECT_EQ(rowText(shown(), 23), padded("d"));
    // The W row started as row 23, so finding it on row 21 proves exactly two scrolls.
    EXPECT_EQ(rowText(shown(), 21), std::string(80, 'W'));
}

TEST_F(TextScreenTest, CursorShowsOnlyWhileALineIsRead) {
    EXPECT_FALSE(shown().cursor.visible);
    // Without an ENTER the read runs out of keys, and the last frame stays as it was while
    // waiting. That is how the visible cursor can be observed here.
    host.type("ab");
    screen.moveCursor(4, 10);
    EXPECT_THROW(screen.readLine(""), ScriptEnded);
    EXPECT_TRUE(shown().cursor.visible);
    EXPECT_EQ(shown().cursor.row, 4);
    EXPECT_EQ(shown().cursor.column, 12);
    EXPECT_EQ(shown().cursor.shape, CursorShape::Underline);

    MemoryHost h;
    // Left moves the cursor from column 12 back to 11, and Ins changes its shape to show insert
    // mode.
    h.type("ab").type({Left, Ins});
    TextScreen s{h};
    s.moveCursor(4, 10);
    EXPECT_THROW(s.readLine(""), ScriptEnded);
    EXPECT_EQ(h.lastFrame().cursor.column, 11);
    EXPECT_EQ(h.lastFrame().cursor.shape, CursorShape::HalfBlock);
}

TEST_F(TextScreenTest, PendingCursorShowsOnColumn80) {
    // The three characters fill columns 78 to 80 and leave the wrap pending. The cursor is then
    // drawn on the last column, since column 81 is not on the screen.
    host.type("abc");
    screen.moveCursor(4, 78);
    EXPECT_THROW(screen.readLine(""), ScriptEnded);
    EXPECT_EQ(shown().cursor.row, 4);
    EXPECT_EQ(shown().cursor.column, 80);
}

// ---- Keys -----------------------------------------------------------------------------------

TEST_F(TextScreenTest, PollKeyTakesKeysInTypingOrderWithoutWaiting) {
    EXPECT_EQ(screen.pollKey(), "");
    EXPECT_EQ(screen.pollKey(), "");
    host.type("y").type(Left).type(Key::extended(scan::F10)).type("\r");
    EXPECT_EQ(screen.pollKey(), "y");
    // Built from a list of characters because a string literal would end at the leading zero.
    EXPECT_EQ(screen.pollKey(), std::string({'\0', static_cast<char>(75)}));
    EXPECT_EQ(screen.pollKey(), std::string({'\0', static_cast<char>(68)}));
    EXPECT_EQ(screen.pollKey(), "\r");
    EXPECT_EQ(screen.pollKey(), "");
    EXPECT_EQ(rowText(shown(), 1), padded("")); // no echo
}

TEST_F(TextScreenTest, WaitingForAKeyLeavesItForPollKey) {
    // The pause holds "n" back, so the first poll finds nothing and the key arrives only during
    // the wait, which must not consume it.
    host.pause().type("n");
    EXPECT_EQ(screen.pollKey(), "");
    screen.waitForKeyPress();
    EXPECT_EQ(screen.pollKey(), "n");
}

TEST_F(TextScreenTest, TypeAheadSurvivesBetweenReads) {
    // A read stops at its ENTER and leaves the rest queued, so pollKey takes the "s" and the next
    // read gets only what follows.
    host.type("first\rsecond\r");
    EXPECT_EQ(screen.readLine(""), "first");
    EXPECT_EQ(screen.pollKey(), "s");
    EXPECT_EQ(screen.readLine(""), "econd");
}

// ---- The ends of the program ----------------------------------------------------------------

TEST_F(TextScreenTest, FatalErrorReportWaitsForOneKeyAfterDiscardingTypeAhead) {
    // "abc" is typed ahead and must not answer the report. After the pause "x" does, and "y" stays
    // queued, because a single key is taken.
    host.type("abc").pause().type("xy");
    screen.setColors(15, 1);
    screen.moveCursor(12, 32);
    screen.printText("COMPUTING VALUES", true);
    auto status = run([&] { screen.fatalError("Path not found"); });
    EXPECT_EQ(status, 255);
    // The address depends on where the error was raised, so only its form is checked. The closing
    // blanks in the pattern cover the rest of the row.
    EXPECT_THAT(rowText(shown(), 14), MatchesRegex("Path not found in module MOLVERAN at address "
                                                   "[0-9A-F]{4}:[0-9A-F]{4} *"));
    EXPECT_EQ(rowText(shown(), 15), padded(""));
    EXPECT_EQ(rowText(shown(), 16), padded("Hit any key to return to system"));
    EXPECT_EQ(host.keysLeft(), 1u);                              // "x" answered, "y" left
    EXPECT_EQ(rowBackground(shown(), 25), std::string(80, '1')); // last row cleared again
}

TEST(FailureAddress, NamesTheFileAndLine) {
    auto here = SourceSite::current();
    std::string a = TextScreen::failureAddress(here);
    EXPECT_THAT(a, MatchesRegex("[0-9A-F]{4}:[0-9A-F]{4}"));
    char line[5];
    std::snprintf(line, sizeof line, "%04X", here.line);
    EXPECT_EQ(a.substr(5), line);
}

TEST_F(TextScreenTest, BreakWhileReadingALine) {
    // "zz" is discarded as type-ahead and "k" answers the report, which leaves no keys. A break
    // ends with status 0, unlike a fatal error with 255.
    host.type("ab").type(Key::breakKey()).type("zz").pause().type("k");
    screen.moveCursor(8, 47);
    auto status = run([&] { screen.readLine(""); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(rowText(shown(), 8).substr(46, 9), "ab*Break*");
    EXPECT_EQ(rowText(shown(), 9), padded("Hit any key to return to system"));
    EXPECT_EQ(host.keysLeft(), 0u);
    EXPECT_FALSE(shown().cursor.visible);
}

TEST_F(TextScreenTest, BreakPrintsAtTheCursorWithoutMovingToTheNextRow) {
    host.type("abc").type(Key::breakKey()).pause().type("k");
    // The echo takes columns 74 to 76, which leaves four columns for the seven characters of the
    // break text. It is split across the rows, whereas a printed item that does not fit would
    // start on the next row as a whole.
    screen.moveCursor(8, 74);
    EXPECT_EQ(run([&] { screen.readLine(""); }), 0);
    EXPECT_EQ(rowText(shown(), 8).substr(73), "abc*Bre");
    EXPECT_EQ(rowText(shown(), 9), padded("ak*"));
    EXPECT_EQ(rowText(shown(), 10), padded("Hit any key to return to system"));
}

TEST_F(TextScreenTest, BreakWhilePolling) {
    // A break also ends a program that only polls. It is reported at the cursor, hence the four
    // blanks before it on row 20.
    host.type(Key::breakKey()).pause().type("k");
    screen.moveCursor(20, 5);
    EXPECT_EQ(run([&] { screen.pollKey(); }), 0);
    EXPECT_EQ(rowText(shown(), 20), padded("    *Break*"));
    EXPECT_EQ(rowText(shown(), 21), padded("Hit any key to return to system"));
}

TEST_F(TextScreenTest, SetTextModeFromTheCanvasResetsScreenCursorAndColours) {
    GraphicsCanvas canvas{screen};
    screen.setColors(14, 1);
    canvas.enterGraphicsMode();
    EXPECT_EQ(screen.mode(), DisplayMode::Graphics);
    // Row 28 is accepted in graphics mode, although on the text screen row 26 is already an
    // illegal function call.
    screen.moveCursor(28, 25);
    screen.printText("Do you wish", true);
    screen.setTextMode();
    EXPECT_EQ(screen.mode(), DisplayMode::Text);
    EXPECT_EQ(screen.cursorRow(), 1);
    EXPECT_EQ(screen.cursorColumn(), 1);
    EXPECT_EQ(screen.foreground(), 7);
    EXPECT_EQ(screen.background(), 0);
    screen.printText("x", false);
    // Compares the whole cell: colours 14 and 1 set before the canvas are gone, replaced by 7 on 0
    // without blink.
    EXPECT_EQ(shown().cell(1, 1), (TextCell{'x', 7, 0, false}));
    EXPECT_EQ(rowText(shown(), 2), padded(""));
}

TEST_F(TextScreenTest, TheEndFromTheCanvasReturnsToTheTextScreen) {
    const std::vector<std::pair<std::string, std::function<void(TextScreen&)>>> ends = {
        {"fatal error", [](TextScreen& s) { s.fatalError("Overflow"); }},
        {"break", [](TextScreen& s) { s.pollKey(); }},
        {"end", [](TextScreen& s) { s.endProgram(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        MemoryHost h;
        // One script serves all three ends: pollKey needs the break, and the reports need a key
        // that comes after the pause.
        h.type(Key::breakKey()).pause().type("k");
        TextScreen s{h};
        GraphicsCanvas canvas{s};
        canvas.enterGraphicsMode();
        canvas.drawBox({1, 18}, {638, 463});
        std::optional<int> status;
        try {
            end(s);
        } catch (const ProgramEnd& e) {
            status = e.status;
        }
        // The ends do not share one status, so only the fact that the program ended is checked
        // here.
        EXPECT_TRUE(status.has_value());
        EXPECT_EQ(h.lastFrame().mode, DisplayMode::Text);
        // Neither the box nor the report may remain once the program has ended, on row 25 as
        // little as elsewhere.
        for (int r = 1; r <= TextRows; ++r) {
            EXPECT_EQ(rowText(h.lastFrame(), r), padded("")) << r;
            EXPECT_EQ(rowBackground(h.lastFrame(), r), std::string(80, '0')) << r;
        }
    }
}

TEST_F(TextScreenTest, ClosingTheDisplayEndsAsQOrWithTheWaitingReportsStatus) {
    struct Case {
        std::string name;
        std::function<void(TextScreen&)> wait;
        int status;
    };
    const std::vector<Case> cases = {
        {"at a line prompt", [](TextScreen& s) { s.readLine(""); }, 0},
        {"waiting for a key press", [](TextScreen& s) { s.waitForKeyPress(); }, 0},
        {"at a fatal error report", [](TextScreen& s) { s.fatalError("Path not found"); }, 255},
        {"at the break report", [](TextScreen& s) { s.readLine(""); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryHost h;
        // This case reads a line just as the first one does. The queued break is what moves the
        // wait from the prompt to the report.
        if (c.name == "at the break report") {
            h.type(Key::breakKey());
        }
        // Once the keys are used up the display closes, so the wait ends in ProgramEnd instead of
        // ScriptEnded. Closing it during a report must not change the status that report already
        // carries.
        h.closeAtEnd();
        TextScreen s{h};
        s.setColors(15, 1);
        std::optional<int> status;
        try {
            c.wait(s);
        } catch (const ProgramEnd& e) {
            status = e.status;
        }
        EXPECT_EQ(status, c.status);
    }
}

TEST_F(TextScreenTest, EndProgramClearsInTheCurrentColours) {
    screen.printText("text", false);
    // The clearing covers all rows, row 25 included, and takes the background set here. No key is
    // queued, so this end must not wait for one.
    screen.setColors(0, 7);
    EXPECT_EQ(run([&] { screen.endProgram(); }), 0);
    for (int r = 1; r <= TextRows; ++r) {
        EXPECT_EQ(rowText(shown(), r), padded("")) << r;
        EXPECT_EQ(rowBackground(shown(), r), std::string(80, '7')) << r;
    }
}

} // namespace
} // namespace molveran
