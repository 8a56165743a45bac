#pragma once

#include "control/DesignChecker.h"
#include "control/DesignWatch.h"
#include "platform/Host.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace molveran {

// The designs of one session, each checked while it is shown: the check starts when the
// program first waits at the design's schematic with nothing typed ahead (Host::watch), so a
// design typed over before anyone could look at it is never simulated, and it runs elsewhere,
// so the screen and the keys never wait for it; the host's wait wakes when it has finished.
// The host's title says the design and its verdict once it is known ("molveran — NPN 9 V 150
// Hz 5 %: holds, 151 Hz"), its status line the verdict in one line. A design left before its
// check has finished has its check cancelled: only the design on the screen ever gets a verdict
// shown. At the end the designs of the session, their parts lists and verdicts are a text for
// standard output.
class SessionChecks : public DesignWatch {
public:
    // Without a checker (a build without the simulator) the designs are listed unchecked.
    SessionChecks(Host& host, DesignChecker* checker);
    ~SessionChecks() override;
    SessionChecks(const SessionChecks&) = delete;
    SessionChecks& operator=(const SessionChecks&) = delete;

    void designShown(const DesignRecord& design) override;
    void designLeft() override;

    // The host is going: nothing is watched or shown there any more.
    void detach();
    // The program has ended (the host is detached, if it was not): the check of the design
    // shown last is waited for, if it still runs and `waitForLast`, else cancelled.
    void finish(bool waitForLast);

    struct Entry {
        DesignRecord design;
        std::optional<DesignVerdict> verdict;
        bool cancelled = false; // left before its check finished, or before it began
    };
    const std::vector<Entry>& designs() const { return designs_; }

private:
    void startCheck();
    void verdictReady();
    void awaitVerdict();
    void showStatus();

    Host* host_; // null once detached
    DesignChecker* checker_;
    std::vector<Entry> designs_;
    // The design shown last waits for the program to wait before its check starts.
    bool checkDue_ = false;
    // The check of the design shown last, while it runs.
    std::unique_ptr<PendingCheck> pending_;
};

// The four answers of a design as they would be typed into the form: "N", "9", "150", "5"; the
// tolerance as its class (ENTER, 1 and 7 all design with 1 % resistors: "1").
std::array<std::string, 4> typedAnswers(const DesignRecord& design);
// The four answers of a design as it was designed: "NPN 9 V 150 Hz 5 %", "PNP -12 V 4700 Hz
// 10 %", "NPN 9 V 150 Hz 1 %" after ENTER at the tolerance.
std::string answersLine(const DesignRecord& design);
// The command line that checks the design again: "molveran-check n 9 150 5".
std::string checkCommand(const DesignRecord& design);
// How to check a design where it is not checked here: "molveran-check n 9 150 5 simulates it
// and says whether it holds before you build it."
std::string checkElsewhere(const DesignRecord& design);
// The host's status while the design is shown, with its verdict once known; where designs are
// not checked at all (`checked` false), the line says how to check it.
HostStatus designStatus(const DesignRecord& design, const std::optional<DesignVerdict>& verdict,
                        bool checking, bool checked = true);
// The designs of a session as plain UTF-8 text, for the user to copy once the program has
// ended: each with its answers, its parts list as the panel showed it and its verdict; empty
// when the session designed nothing. `checked`: whether this program checks designs at all.
std::string sessionSummary(const std::vector<SessionChecks::Entry>& designs, bool checked);

} // namespace molveran
