/*
 * Runs scripted sessions with SessionChecks attached and follows a design from its parts list to
 * its verdict in the title, the status line and the closing summary. SessionChecks starts a check
 * through FakeChecker when the program waits at the repeat prompt, the host watches the check's
 * pipe, and a byte in it makes the session take the verdict. Tests write that byte from
 * host.onBlock, so a check ends at a known wait and not by chance. finish() settles what is still
 * open and comes before sessionSummary().
 */
#include "control/SessionChecks.h"
#include "control/DesignCycle.h"
#include "platform/FileDescriptor.h"
#include "platform/MemoryHost.h"
#include "screen/ProgramEnd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace molveran {
namespace {

using namespace std::chrono_literals;

// A checker whose checks end when the test says so (or at once): each check is a pipe whose
// write end the test holds.
class FakeChecker : public DesignChecker {
public:
    // What the test can still look at after the session has dropped the check. It owns the write
    // end; the Pending owns the read end.
    struct Check {
        DesignRecord design;
        DesignVerdict verdict;
        FileDescriptor writeEnd;
        bool cancelled = false;
        bool waited = false;
        bool signalled = false; // its descriptor was made readable
        bool closed = false;    // the session let go of it
    };

    // Reaches its Check by index through the owner, because checks may move its elements when it
    // grows. The FakeChecker must therefore outlive it, as even the destructor writes there.
    class Pending : public PendingCheck {
    public:
        Pending(FakeChecker& owner, std::size_t index, int readEnd)
            : owner_(owner), index_(index), readEnd_(readEnd) {}
        // Dropping the check before a final verdict is what cancels it. closed stops finish() from
        // writing to a pipe that has no reader left, which would raise SIGPIPE.
        ~Pending() override {
            Check& check = owner_.checks[index_];
            check.closed = true;
            if (!finished_) {
                check.cancelled = true;
            }
        }
        int descriptor() const override { return readEnd_.get(); }
        std::optional<std::chrono::steady_clock::time_point> deadline() const override {
            return owner_.deadline;
        }
        // Gives nothing while the check runs. The deadline is looked at before the pipe, so a
        // check past it ends as not finished even with a byte waiting.
        std::optional<DesignVerdict> take() override {
            if (owner_.deadline && std::chrono::steady_clock::now() >= *owner_.deadline) {
                finished_ = true;
                return DesignVerdict{false, "did not finish", "did not finish", "", {}};
            }
            char byte = 0;
            // The pipe does not block, so an empty one gives -1 here. One byte is read a call,
            // which keeps a verdict and the end of its search apart even when both bytes are
            // already in.
            if (::read(readEnd_.get(), &byte, 1) != 1) {
                return std::nullopt;
            }
            // A copy, so that searching and the suggestions never reach the stored verdict the
            // tests compare with.
            DesignVerdict verdict = owner_.checks[index_].verdict;
            if (owner_.searches && !searched_) {
                // The verdict first; the answers nearby at the next byte.
                searched_ = true;
                // finished_ stays false here: dropping the check during the search still counts as
                // cancelling it.
                verdict.searching = true;
                return verdict;
            }
            finished_ = true;
            if (searched_) {
                verdict.suggestions = {"Try: PNP, -3 V, 1 kHz, 5 %: holds."};
            }
            return verdict;
        }
        // Returns at once whether or not a byte was written, so a test of the end cannot hang on a
        // check it never finished.
        DesignVerdict wait() override {
            Check& check = owner_.checks[index_];
            check.waited = true;
            finished_ = true;
            return check.verdict;
        }

    private:
        FakeChecker& owner_;
        std::size_t index_;
        FileDescriptor readEnd_;
        bool finished_ = false;
        bool searched_ = false;
    };

    std::unique_ptr<PendingCheck> start(const DesignRecord& design) override {
        int fds[2];
        EXPECT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
        // Taken before the push, so it is the new check's own place; index 0 is worded "verdict
        // 1".
        const std::size_t index = checks.size();
        DesignVerdict verdict{index == 0 && !searches,
                              "verdict " + std::to_string(index + 1),
                              "summary " + std::to_string(index + 1),
                              "reason " + std::to_string(index + 1),
                              {}};
        checks.push_back({design, verdict, FileDescriptor(fds[1])});
        if (bound) {
            // One deadline for the whole checker: a later start moves it for checks already
            // pending too.
            deadline = std::chrono::steady_clock::now() + *bound;
        }
        if (finishAtOnce) {
            // The byte is in the pipe before the session gets the check, so its first take() can
            // already succeed.
            finish(index);
        }
        return std::make_unique<Pending>(*this, index, fds[0]);
    }

    // The check ends: its descriptor becomes readable.
    void finish(std::size_t index) {
        Check& check = checks[index];
        // May be called at every block: a second byte would be taken for the end of the search.
        if (!check.closed && !check.signalled) {
            check.signalled = true;
            EXPECT_EQ(::write(check.writeEnd.get(), "x", 1), 1);
        }
    }

    // The search for the answers nearby ends: its descriptor becomes readable again.
    void finishSearch(std::size_t index) {
        // Goes after finish(), since the first byte in the pipe stands for the verdict.
        if (!checks[index].closed) {
            EXPECT_EQ(::write(checks[index].writeEnd.get(), "x", 1), 1);
        }
    }

    std::vector<Check> checks;
    bool finishAtOnce = true;
    bool searches = false; // a verdict is followed by a search for answers nearby
    // When take() says "did not finish": from the start of the check, by `bound`.
    std::optional<std::chrono::milliseconds> bound;
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

class SessionChecksTest : public ::testing::Test {
protected:
    // Runs the program until it ends (its status) or waits with no key left (nullopt).
    std::optional<int> run() {
        try {
            return runProgram(host, MOLVERAN_TEST_DATA_DIR, &session);
        } catch (const ScriptEnded&) {
        }
        return std::nullopt;
    }

    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        for (const HostStatus& s : host.statuses()) {
            out.push_back(s.title);
        }
        return out;
    }

    // The session is declared last and so destroyed first: a check it still holds writes to
    // checker as it goes.
    MemoryHost host;
    FakeChecker checker;
    SessionChecks session{host, &checker};
};

TEST_F(SessionChecksTest, TheTitleSaysTheDesignThenItsVerdictOnceTheCheckHasEnded) {
    checker.finishAtOnce = false;
    // The check starts when the program first waits at the repeat prompt, and ends while it
    // waits again (after a key the prompt ignores).
    host.onBlock = [&] {
        // onBlock can run before the check exists, hence the test of the size; finish() itself
        // does nothing the second time.
        if (checker.checks.size() == 1) {
            checker.finish(0);
        }
    };
    host.type("\r").type("n\r9\r150\r5\r").pause().type("x").pause().type("n");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(checker.checks.size(), 1u);
    EXPECT_EQ(checker.checks[0].design.frequencyHz, 150.0f);
    EXPECT_EQ(titles(), (std::vector<std::string>{
                            "molveran \u2014 NPN 9 V 150 Hz 5 %: checking\u2026",
                            "molveran \u2014 NPN 9 V 150 Hz 5 %: verdict 1",
                        }));
    EXPECT_EQ(host.statuses().back().line, "summary 1");
    EXPECT_EQ(host.watched(), -1);
    ASSERT_EQ(session.designs().size(), 1u);
    EXPECT_EQ(session.designs()[0].verdict, checker.checks[0].verdict);
}

TEST_F(SessionChecksTest, AVerdictIsShownAtOnceAndTheAnswersNearbyWhenTheyAreFound) {
    checker.finishAtOnce = false;
    checker.searches = true;
    // Both end while the program waits the second time: the verdict and the answers nearby
    // are taken in that one wait, each as it comes.
    host.onBlock = [&] {
        // finishSearch() does not look at signalled itself, so the test here keeps later blocks
        // from writing a third byte.
        if (checker.checks.size() == 1 && !checker.checks[0].signalled) {
            checker.finish(0);
            checker.finishSearch(0);
        }
    };
    host.type("\r").type("n\r9\r1000\r5\r").pause().type("x");
    EXPECT_EQ(run(), std::nullopt);
    std::vector<std::string> lines;
    for (const HostStatus& status : host.statuses()) {
        lines.push_back(status.line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Checking the design by simulation...",
                         "summary 1. Looking for answers nearby that hold...",
                         "summary 1. Try: PNP, -3 V, 1 kHz, 5 %: holds.",
                     }));
    EXPECT_EQ(host.watched(), -1);
    // The run stopped for want of a key, so the session is closed here before the summary is made.
    session.finish(false);
    EXPECT_NE(sessionSummary(session.designs(), true)
                  .find("   Verdict: summary 1.\n   Why: reason 1.\n"
                        "   Try: PNP, -3 V, 1 kHz, 5 %: holds.\n"),
              std::string::npos);
}

// With finishAtOnce left true the verdict is there at the first look, so no "checking" title comes
// first.
TEST_F(SessionChecksTest, ACheckThatHasEndedAtOnceNeedsNoWatch) {
    host.type("\r").type("n\r9\r150\r5\r").pause().type("n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(titles(), (std::vector<std::string>{
                            "molveran \u2014 NPN 9 V 150 Hz 5 %: verdict 1",
                        }));
    EXPECT_EQ(host.watched(), -1);
}

TEST_F(SessionChecksTest, ACheckPastItsDeadlineIsAskedAtTheNextWait) {
    checker.finishAtOnce = false;
    checker.bound = 20ms;
    // The deadline passes before the program waits again; the descriptor never says anything.
    bool slept = false;
    host.onBlock = [&] {
        if (checker.checks.size() == 1 && !slept) {
            // Sleeping once is enough: 30 ms is past the 20 ms bound, and with no byte ever
            // written the deadline is all that can end this check.
            slept = true;
            std::this_thread::sleep_for(30ms);
        }
    };
    host.type("\r").type("n\r9\r150\r5\r").pause().type("x").pause().type("n");
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(session.designs().size(), 1u);
    ASSERT_TRUE(session.designs()[0].verdict);
    EXPECT_EQ(session.designs()[0].verdict->brief, "did not finish");
    EXPECT_EQ(host.statuses().back().title, "molveran \u2014 NPN 9 V 150 Hz 5 %: did not finish");
}

TEST_F(SessionChecksTest, DesignsTypedAheadAreNeverCheckedOnlyTheOneTheProgramWaitsAt) {
    checker.finishAtOnce = false;
    // Four designs with Y typed ahead: each is left before the program waits for a key.
    host.type("\r");
    for (int i = 0; i < 4; ++i) {
        // No pause before the y, so the repeat prompt finds it waiting and never blocks.
        host.type("n\r9\r150\r5\ry");
    }
    host.type("p\r-12\r4700\r10\r").pause().type("x");
    host.onBlock = [&] {
        if (checker.checks.size() == 1) {
            checker.finish(0);
        }
    };
    EXPECT_EQ(run(), std::nullopt);
    ASSERT_EQ(checker.checks.size(), 1u);
    EXPECT_TRUE(checker.checks[0].design.isPnp);
    // Each design typed over left the title as the form had it.
    std::vector<std::string> expected(4, "molveran");
    expected.push_back("molveran \u2014 PNP -12 V 4700 Hz 10 %: checking\u2026");
    expected.push_back("molveran \u2014 PNP -12 V 4700 Hz 10 %: verdict 1");
    EXPECT_EQ(titles(), expected);
    ASSERT_EQ(session.designs().size(), 5u);
    // A design left unchecked is marked cancelled although no check was begun for it.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(session.designs()[i].verdict);
        EXPECT_TRUE(session.designs()[i].cancelled);
    }
    EXPECT_EQ(session.designs()[4].verdict, checker.checks[0].verdict);
}

TEST_F(SessionChecksTest, ADesignLeftBeforeItsCheckEndsShowsNoVerdict) {
    checker.finishAtOnce = false;
    // The first design's check starts while the program waits; Y comes before it ends.
    host.type("\r").type("n\r9\r150\r5\r").pause().type("y").type("p\r-12\r4700\r10\r");
    host.pause().type("x");
    host.onBlock = [&] {
        if (checker.checks.size() == 2) {
            checker.finish(0); // too late: it was cancelled
            checker.finish(1);
        }
    };
    EXPECT_EQ(run(), std::nullopt);
    ASSERT_EQ(checker.checks.size(), 2u);
    EXPECT_TRUE(checker.checks[0].cancelled);
    EXPECT_FALSE(checker.checks[1].cancelled);
    // The middle title clears the first design when Y brings back the form; verdict 2 is that of
    // index 1, the second check.
    EXPECT_EQ(titles(), (std::vector<std::string>{
                            "molveran \u2014 NPN 9 V 150 Hz 5 %: checking\u2026",
                            "molveran",
                            "molveran \u2014 PNP -12 V 4700 Hz 10 %: checking\u2026",
                            "molveran \u2014 PNP -12 V 4700 Hz 10 %: verdict 2",
                        }));
    EXPECT_FALSE(session.designs()[0].verdict);
    EXPECT_TRUE(session.designs()[0].cancelled);
    EXPECT_EQ(session.designs()[1].verdict, checker.checks[1].verdict);
}

TEST_F(SessionChecksTest, AtTheEndTheLastCheckIsWaitedForOrCancelled) {
    struct Case {
        bool typedAhead; // N typed with the design: the program never waited at it
        bool waitForLast;
    };
    // Waiting at the end must give a verdict in both cases, even where the check is begun only
    // then; not waiting must leave the design cancelled, with nothing begun for the one typed
    // ahead.
    for (const Case c :
         {Case{false, true}, Case{false, false}, Case{true, true}, Case{true, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << "typed ahead " << c.typedAhead << ", waited for " << c.waitForLast);
        MemoryHost h;
        FakeChecker checker;
        checker.finishAtOnce = false;
        SessionChecks s(h, &checker);
        h.type("\r").type("n\r9\r150\r5\r");
        if (!c.typedAhead) {
            h.pause();
        }
        h.type("n");
        EXPECT_EQ(runProgram(h, MOLVERAN_TEST_DATA_DIR, &s), 0);
        // Without a pause the n is already there at the prompt, so no check starts before
        // finish().
        EXPECT_EQ(checker.checks.size(), c.typedAhead ? 0u : 1u);
        s.finish(c.waitForLast);
        EXPECT_EQ(h.watched(), -1);
        EXPECT_EQ(s.designs()[0].verdict.has_value(), c.waitForLast);
        EXPECT_EQ(s.designs()[0].cancelled, !c.waitForLast);
        if (c.waitForLast) {
            ASSERT_EQ(checker.checks.size(), 1u) << "begun at the end, where it had not begun";
            EXPECT_TRUE(checker.checks[0].waited);
        } else if (!c.typedAhead) {
            EXPECT_TRUE(checker.checks[0].cancelled);
        } else {
            EXPECT_TRUE(checker.checks.empty()) << "nothing begun only to be cancelled";
        }
    }
}

TEST(SessionText, AnswersAndTheCommandThatChecksAgain) {
    struct Case {
        bool pnp;
        float supply, hertz, tolerance;
        const char* answers;
        const char* command;
    };
    const Case cases[] = {
        {false, 9, 150, 5, "NPN 9 V 150 Hz 5 %", "molveran-check n 9 150 5"},
        {true, -12, 4700, 10, "PNP -12 V 4700 Hz 10 %", "molveran-check p -12 4700 10"},
        {false, 4.5f, 0.5f, 1, "NPN 4.5 V .5 Hz 1 %", "molveran-check n 4.5 .5 1"},
        // ENTER at the tolerance, and 7: both designed with the 1 % table, and said so.
        {false, 9, 150, 0, "NPN 9 V 150 Hz 1 %", "molveran-check n 9 150 1"},
        {false, 9, 150, 7, "NPN 9 V 150 Hz 1 %", "molveran-check n 9 150 1"},
    };
    for (const Case& c : cases) {
        DesignRecord d;
        d.isPnp = c.pnp;
        d.supplyVolts = c.supply;
        d.frequencyHz = c.hertz;
        d.tolerancePercent = c.tolerance;
        EXPECT_EQ(answersLine(d), c.answers);
        EXPECT_EQ(checkCommand(d), c.command);
    }
}

TEST_F(SessionChecksTest, TheSummaryHoldsEveryDesignWithItsPartsListAndVerdict) {
    checker.finishAtOnce = false;
    // The y typed ahead leaves the first design unchecked; only the second is waited at, so it has
    // the verdict numbered 1.
    host.type("\r").type("n\r9\r150\r5\ry").type("n\r9\r1000\r5\r").pause().type("x");
    host.onBlock = [&] {
        if (checker.checks.size() == 1) {
            // Changed before the byte is written, because take() copies the verdict when it reads
            // it.
            checker.checks[0].verdict.reason =
                "A long reason that goes on and on about the circuit, far beyond one line of "
                "the terminal, so that it is wrapped at a word.";
            checker.finish(0);
        }
    };
    EXPECT_EQ(run(), std::nullopt);
    session.finish(false);
    // At 150 Hz R2 comes from 0.7142857 / (1e-7 x 150), about 47619 ohms, and prints as 47 K; at
    // 1000 Hz 7143 ohms give 6.8 K. The wrapped reason breaks at 75 columns, as the next word
    // would bring it to 80.
    EXPECT_EQ(sessionSummary(session.designs(), true),
              "molveran: 2 designs in this session\n"
              "\n"
              "1. NPN 9 V 150 Hz 5 %\n"
              "   Q1      2N5089\n"
              "   Q2      2N5089\n"
              "   R1      9.1 K\u03A9\n"
              "   R2      47 K\u03A9\n"
              "   R3      47 K\u03A9\n"
              "   R4      9.1 K\u03A9\n"
              "   C1      .1 uf\n"
              "   C2      .1 uf\n"
              "   Vcc     9 Volts\n"
              "   Freq    150 Hz\n"
              "   Not checked: the next design was begun before it could be checked.\n"
              "   molveran-check n 9 150 5 checks it.\n"
              "\n"
              "2. NPN 9 V 1000 Hz 5 %\n"
              "   Q1      2N5089\n"
              "   Q2      2N5089\n"
              "   R1      9.1 K\u03A9\n"
              "   R2      6.8 K\u03A9\n"
              "   R3      6.8 K\u03A9\n"
              "   R4      9.1 K\u03A9\n"
              "   C1      .1 uf\n"
              "   C2      .1 uf\n"
              "   Vcc     9 Volts\n"
              "   Freq    1 kHz\n"
              "   Verdict: summary 1.\n"
              "   Why: A long reason that goes on and on about the circuit, far beyond one\n"
              "   line of the terminal, so that it is wrapped at a word.\n");
    // No designs gives no text at all, not a heading with 0 designs.
    EXPECT_EQ(sessionSummary({}, true), "");
}

TEST(SessionChecksWithoutChecker, ListsTheDesignsUnchecked) {
    MemoryHost host;
    // A null checker is allowed: designs are still listed, and the user gets the command to check
    // them.
    SessionChecks session(host, nullptr);
    host.type("\r").type("n\r9\r150\r5\rn");
    EXPECT_EQ(runProgram(host, MOLVERAN_TEST_DATA_DIR, &session), 0);
    ASSERT_EQ(host.statuses().size(), 1u);
    EXPECT_EQ(host.statuses()[0].title, "molveran \u2014 NPN 9 V 150 Hz 5 %");
    EXPECT_EQ(host.statuses()[0].line, "Not checked here: molveran-check n 9 150 5 simulates it "
                                       "and says whether it holds before you build it.");
    EXPECT_EQ(host.watched(), -1);
    // With false the summary gives the command as the way to a check, not the next design as the
    // reason there was none.
    const std::string summary = sessionSummary(session.designs(), false);
    EXPECT_NE(summary.find("   Freq    150 Hz\n   Not checked: molveran-check n 9 150 5 checks "
                           "it by simulation.\n"),
              std::string::npos)
        << summary;
}

} // namespace
} // namespace molveran
