#include "platform/window/X11WindowWatch.h"

#include <SDL_syswm.h>

#include <dlfcn.h>

#include <atomic>

namespace molveran {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib's error handler is one for the whole process, and it cannot be given a context. It stays
// in place once set, and keeps taking errors about the last window watched: the layer's
// connections report the last of them only as they close.
std::atomic<unsigned long> watched{0}; // the X window watched last, 0 for none yet
std::atomic<bool> watching{false};     // an X11WindowWatch lives
std::atomic<bool> gone{false};
XErrorHandler previous = nullptr;

// Xlib's XSetErrorHandler, from the library that the layer itself loads when it starts on X:
// linked in, it would make the program need Xlib on a machine without X.
XErrorHandler setErrorHandler(XErrorHandler handler) {
    using Setter = XErrorHandler (*)(XErrorHandler);
    static const Setter setter = []() -> Setter {
        void* library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        return library != nullptr ? reinterpret_cast<Setter>(dlsym(library, "XSetErrorHandler"))
                                  : nullptr;
    }();
    return setter != nullptr ? setter(handler) : nullptr;
}

int onError(Display* display, XErrorEvent* error) {
    const unsigned long window = watched.load();
    if (window != 0 && error->resourceid == window) {
        gone = true;
        return 0;
    }
    return previous != nullptr ? previous(display, error) : 0;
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
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void X11WindowWatch::takeErrors() {
    if (XErrorHandler before = setErrorHandler(onError); before != onError) {
        previous = before;
    }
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
