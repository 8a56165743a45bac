#pragma once

#include <SDL.h>

namespace molveran {

// Notices that another client of the X server destroyed the window (a window manager's kill
// command, a script). The window system layer does not: it would go on waiting on a window
// that is gone, and its next request for it would end the process with Xlib's error report.
// While an object lives, errors about the window are taken as its loss instead, and the
// server's note of its destruction ends the wait. Does nothing on other window systems.
// Made once the window is there (making the renderer may make the window anew).
class X11WindowWatch {
public:
    explicit X11WindowWatch(SDL_Window* window);
    ~X11WindowWatch();
    X11WindowWatch(const X11WindowWatch&) = delete;
    X11WindowWatch& operator=(const X11WindowWatch&) = delete;

    // Sets the process's handler of X errors, before the window system layer starts: the layer
    // passes errors on to the handler it found, and puts that one back before it closes its
    // connections, which is when the last errors about a lost window arrive. A connection that
    // the server cut ends the process with one line of ours and status 1 (SIGPIPE is ignored
    // for that: a write to the cut connection fails instead of ending the process).
    static void takeErrors();

    // Takes a note of the window system that the layer passes on; whether the window is gone
    // (by that note or by an error about it).
    bool lost(const SDL_Event& event);
    bool lost() const;

    // Whether a window manager was there when the watch began (true on other window systems):
    // without one nobody makes a window full screen when it asks to be.
    bool windowManaged() const { return managed_; }

private:
    bool managed_ = true;
};

} // namespace molveran
