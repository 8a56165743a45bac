#pragma once

#include "control/SessionChecks.h"
#include "platform/StandardDescriptors.h"

#include <cstdio>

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
        std::fputs(sessionSummary(session.designs(), checked).c_str(), stdout);
        std::fflush(stdout);
    }
}

// Lets go of the host when it goes, however the block that holds both is left.
struct SessionDetach {
    SessionChecks& session;
    ~SessionDetach() { session.detach(); }
};

} // namespace molveran
