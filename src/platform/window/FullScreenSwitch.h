#pragma once

#include <SDL.h>

namespace molveran {

// Alt+Enter: the window full screen and back. Where a window manager runs, it is asked to make
// the window full screen. Without one nobody would, and the window system layer would take the
// window for full screen all the same (drawing for the whole screen into the unchanged window,
// shifted and cut off): there the window itself is made to cover the screen, without borders,
// and given its place and size back afterwards.
class FullScreenSwitch {
public:
    explicit FullScreenSwitch(bool windowManaged) : managed_(windowManaged) {}

    void toggle(SDL_Window* window);

private:
    bool managed_;
    bool covering_ = false; // the window covers the screen by itself
    SDL_Rect before_{};     // where it was and how large
};

} // namespace molveran
