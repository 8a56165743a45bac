#pragma once

#include "control/SessionChecks.h"
#include "platform/AsciiText.h"
#include "platform/StandardDescriptors.h"

#include <cstdio>
#include <optional>

namespace molveran {

// Once the program has ended and its host is gone (the terminal given back, the window
// closed): the designs of the session on standard output, to copy, when the user left (Q, N,
// or Ctrl+C at a question: status 0), `wanted` (no --no-summary) and standard output is the
// terminal the program ran in, not a file or a pipe. A fatal error's report stays the last
// word. The check still running for the design shown last is waited for where the summary is
// printed, and cancelled otherwise.
inline void endSession(SessionChecks& session, bool wanted, int status, bool checked) {
    const bool print = wanted && status == 0 && standardOutputIsTheTerminal();
    session.finish(print);
    if (print) {
        // In the terminal's own character set: ASCII alone where its locale is not UTF-8.
        std::fputs(textForLocale(sessionSummary(session.designs(), checked)).c_str(), stdout);
        std::fflush(stdout);
    }
}

// The host, given up with the session letting go of it first (it watches the check there):
// at release(), or however the block that holds both is left. Nothing may give the host up
// another way while the session holds it.
template <typename HostType> class HostRelease {
public:
    HostRelease(SessionChecks& session, std::optional<HostType>& host)
        : session_(session), host_(host) {}
    ~HostRelease() { release(); }
    HostRelease(const HostRelease&) = delete;
    HostRelease& operator=(const HostRelease&) = delete;

    void release() {
        session_.detach();
        host_.reset();
    }

private:
    SessionChecks& session_;
    std::optional<HostType>& host_;
};

} // namespace molveran
