#pragma once

#include "platform/Host.h"
#include "platform/terminal/PictureMode.h"
#include "platform/terminal/TerminalUnavailable.h"

#include <memory>

namespace molveran {

// Thrown out of the host when a signal from outside ends the program (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT, or the terminal hanging up), so that the host is torn down on the way out.
// The caller then ends the process by the same signal (endBySignal).
struct SignalEnd {
    int signal = 0;
};

// Ends the process by the signal with its default action, as it would have ended without a
// handler, so that whoever waits for it sees the signal.
[[noreturn]] void endBySignal(int signal);

// The host for the terminal the program was started from: the text screen as UTF-8 and
// colours, keys decoded from what the terminal sends, the bell as BEL. Taking the terminal
// over and giving it back are the session's; every wait blocks in poll() on the terminal and
// the signal pipe together, so a waiting program uses no processor time.
class TerminalHost : public Host {
public:
    // Takes the terminal over; throws TerminalUnavailable without one, or when TERM says the
    // terminal is a dumb one. `picture`: how to show the canvas, in place of what the terminal
    // and its environment say (for a terminal that is recognised wrongly); nothing to decide
    // from them.
    explicit TerminalHost(std::optional<PictureMode> picture = std::nullopt);
    // Gives the terminal back as it was and shows what was written to standard error.
    ~TerminalHost() override;
    TerminalHost(const TerminalHost&) = delete;
    TerminalHost& operator=(const TerminalHost&) = delete;

    void present(const Frame& frame) override;
    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) override;
    void bell() override;
    // The title as the terminal's title (not on the Linux console, which has none and would
    // show the request as text).
    void setStatus(const HostStatus& status) override;
    // The descriptor is waited for in the same poll() as the keys and the signals.
    void watch(int fd, std::optional<Clock::time_point> wakeBy,
               std::function<void()> ready) override;
    void setNotice(NoticeWriter writer) override;
    // The notice over the text screen then names the fewest rows their cell pictures need.
    void expectCanvases(CanvasExamples examples) override;

private:
    class Driver;
    std::unique_ptr<Driver> driver_;
};

} // namespace molveran
