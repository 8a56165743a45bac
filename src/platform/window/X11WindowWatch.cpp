#include "platform/window/X11WindowWatch.h"

#include <SDL_syswm.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>

namespace molveran {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib's error handler is one for the whole process, and it cannot be given a context. It stays
// in place once set, and keeps taking errors about the last window watched: the layer's
// connections report the last of them only as they close.
std::atomic<unsigned long> watched{0}; // the X window watched last, 0 for none yet
std::atomic<bool> watching{false};     // an X11WindowWatch lives
std::atomic<bool> gone{false};
std::atomic<bool> probing{false}; // errors are expected: the window manager check
XErrorHandler previous = nullptr;

// A function of Xlib, from the library that the layer itself loads when it starts on X: linked
// in, Xlib would be needed on a machine without X.
template <typename Function> Function xlib(const char* name) {
    static void* const library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    return library != nullptr ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

XErrorHandler setErrorHandler(XErrorHandler handler) {
    static const auto set = xlib<XErrorHandler (*)(XErrorHandler)>("XSetErrorHandler");
    return set != nullptr ? set(handler) : nullptr;
}

// The window that a property of a window names (a property of type WINDOW), or 0.
unsigned long windowProperty(Display* display, unsigned long window, const char* name) {
    static const auto intern = xlib<Atom (*)(Display*, const char*, Bool)>("XInternAtom");
    static const auto get =
        xlib<int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                     unsigned long*, unsigned char**)>("XGetWindowProperty");
    static const auto release = xlib<int (*)(void*)>("XFree");
    if (intern == nullptr || get == nullptr || release == nullptr) {
        return 0;
    }
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long value = 0;
    const Atom windowType = 33; // XA_WINDOW
    if (get(display, window, intern(display, name, False), 0, 1, False, windowType, &type, &format,
            &items, &after, &data) == Success &&
        data != nullptr && type == windowType && format == 32 && items == 1) {
        value = *reinterpret_cast<unsigned long*>(data);
    }
    if (data != nullptr) {
        release(data);
    }
    return value;
}

// Whether a window manager runs that says so as the desktop standard asks: the root window
// names a window of the manager's, which names itself.
bool windowManagerRuns(Display* display) {
    static const auto root = xlib<Window (*)(Display*)>("XDefaultRootWindow");
    static const auto sync = xlib<int (*)(Display*, Bool)>("XSync");
    if (root == nullptr || sync == nullptr) {
        return true; // cannot tell: leave full screen to the layer
    }
    probing = true; // a manager that has gone leaves a name of a window that is gone
    const unsigned long check = windowProperty(display, root(display), "_NET_SUPPORTING_WM_CHECK");
    const bool runs =
        check != 0 && windowProperty(display, check, "_NET_SUPPORTING_WM_CHECK") == check;
    sync(display, False);
    probing = false;
    return runs;
}

int onError(Display* display, XErrorEvent* error) {
    if (probing.load()) {
        return 0;
    }
    const unsigned long window = watched.load();
    if (window != 0 && error->resourceid == window) {
        gone = true;
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
}

// The connection to the server is gone (the server ended, or another client had it cut, as
// xkill does). Xlib cannot go on and ends the process with status 1 when this returns; one line
// of ours says why instead of Xlib's.
int onConnectionLost(Display*) {
    const std::string line =
        std::string(program_invocation_short_name) + ": the connection to the display was cut\n";
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, line.data(), line.size());
    return 0;
}

} // namespace

X11WindowWatch::X11WindowWatch(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    gone = false;
    watched = info.info.x11.window;
    watching = true;
    managed_ = windowManagerRuns(info.info.x11.display);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11WindowWatch::takeErrors() {
    if (XErrorHandler before = setErrorHandler(onError); before != onError) {
        previous = before;
    }
    static const auto setLost = xlib<XIOErrorHandler (*)(XIOErrorHandler)>("XSetIOErrorHandler");
    if (setLost != nullptr) {
        setLost(onConnectionLost);
    }
    // A request written to a connection that the server has cut would otherwise end the
    // process by SIGPIPE, silently and with status 141, whenever the program happens to write
    // before it reads; ignored, the write fails and Xlib reports the loss as a cut connection.
    std::signal(SIGPIPE, SIG_IGN);
}

X11WindowWatch::~X11WindowWatch() {
    if (watching.exchange(false) && SDL_WasInit(SDL_INIT_EVENTS) != 0) {
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    }
}

bool X11WindowWatch::lost(const SDL_Event& event) {
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg != nullptr &&
        event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = event.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == watched.load()) {
            gone = true;
        }
    }
    return lost();
}

bool X11WindowWatch::lost() const {
    return watching.load() && gone.load();
}

#else

X11WindowWatch::X11WindowWatch(SDL_Window*) {}
void X11WindowWatch::takeErrors() {}
X11WindowWatch::~X11WindowWatch() = default;
bool X11WindowWatch::lost(const SDL_Event&) {
    return false;
}
bool X11WindowWatch::lost() const {
    return false;
}

#endif

} // namespace molveran
