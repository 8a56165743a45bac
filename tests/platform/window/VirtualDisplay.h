#pragma once

// A virtual X server (Xvfb, or a display that runs already) for the tests and molveran-measure,
// with what they do on it: start programs, type with xdotool, take screenshots of a window,
// close it as a window manager would.

#include "platform/image/RgbImage.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace molveran::test {

// A program started by a test, stopped (SIGKILL) if it is still running at the end.
class ChildProcess {
public:
    // Starts the program with these arguments; `environment` entries (NAME=value) are added
    // to the test's own environment, and NAME alone removes that variable. Standard error goes
    // to errorFile when one is given.
    ChildProcess(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment, const std::string& errorFile = {});
    // Takes over a process already started.
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit status once the program has ended within the time; nullopt while it runs. A
    // program ended by a signal gives 128 + the signal.
    std::optional<int> waitForExit(std::chrono::milliseconds within);

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Runs a command to its end and returns its exit status, with its standard output in *output.
int runCommand(const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment, std::string* output = nullptr);

bool programExists(const std::string& name);

class VirtualDisplay {
public:
    // Starts Xvfb on a display number of its own choosing, with one screen of this size
    // (WIDTHxHEIGHTxDEPTH); `available()` says whether it runs.
    explicit VirtualDisplay(const std::string& screen = "1600x1200x24");
    // A display that runs already (a name such as ":0", as DISPLAY gives it): nothing is
    // started or stopped, and its keyboard map is left as it is.
    struct Existing {
        std::string name;
    };
    explicit VirtualDisplay(const Existing& existing);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool available() const { return display_ != nullptr; }
    // Why it is not available.
    const std::string& problem() const { return problem_; }
    // "DISPLAY=:N", for the environment of programs on this display.
    std::string displayVariable() const { return "DISPLAY=" + name_; }

    // The visible window of this process, waiting for it to appear; 0 when none does.
    unsigned long findWindow(pid_t pid, std::chrono::milliseconds within);
    // Runs xdotool on this display with these arguments; true when it succeeded.
    bool xdotool(const std::vector<std::string>& arguments);

    // The window's pixels as the server shows them.
    RgbImage screenshot(unsigned long window);
    // The window's title as window managers read it (_NET_WM_NAME, UTF-8); empty without one.
    std::string windowTitle(unsigned long window);
    // Asks the window to close, as a window manager's close button does.
    void requestClose(unsigned long window);
    // Destroys the window from this client, as a window manager's kill command or a script may.
    void destroyWindow(unsigned long window);

private:
    void bindSpareKeys();
    bool connect();

    std::optional<ChildProcess> server_;
    std::string name_;
    std::string problem_;
    void* display_ = nullptr; // the test's own connection (Xlib's Display)
};

} // namespace molveran::test
