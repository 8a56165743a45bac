// molveran-cursor-limit: the least a window can do to show the title screen with its cursor
// blinking, for the figures of molveran-measure. It draws the title once, as molveran-window
// shows it at the same size, and then at each change of the cursor's blink (every 8 frames of
// the 70 Hz display) sends the cursor's rectangle alone, one request to the X server, and
// nothing else. No toolkit, no renderer: plain Xlib, one thread. And the least memory: the
// title is kept by the X server (a pixmap it copies from when the window is exposed), and the
// program holds only the cursor's rectangle, dark and lit.

#include "TitleCursor.h"
#include "platform/BlinkClock.h"
#include "platform/window/PictureDifference.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <unistd.h>
#include <vector>

namespace {

using molveran::RgbImage;

// The picture in the visual's pixel format, as an image the server can be sent.
XImage* serverImage(Display* d, const RgbImage& picture) {
    Visual* visual = DefaultVisual(d, DefaultScreen(d));
    const int depth = DefaultDepth(d, DefaultScreen(d));
    // 32 bits a pixel, whatever the depth: the server's ZPixmap format for 24 and 32.
    auto* data = static_cast<char*>(std::malloc(picture.pixels.size() * 4));
    XImage* image = XCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, 0, data,
                                 static_cast<unsigned>(picture.width),
                                 static_cast<unsigned>(picture.height), 32, 0);
    auto place = [](unsigned long value, unsigned long mask) {
        int shift = 0;
        while (mask != 0 && (mask & 1) == 0) {
            mask >>= 1;
            ++shift;
        }
        return (value * mask / 255) << shift;
    };
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const molveran::Rgb& c = picture.at(x, y);
            XPutPixel(image, x, y,
                      place(c.r, visual->red_mask) | place(c.g, visual->green_mask) |
                          place(c.b, visual->blue_mask));
        }
    }
    return image;
}

} // namespace

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fprintf(stderr, "molveran-cursor-limit: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    // The size molveran-window takes: twice the display's where the screen has room for it.
    const int scale = DisplayWidth(d, screen) >= 2 * molveran::CanvasWidth &&
                              DisplayHeight(d, screen) >= 2 * molveran::CanvasHeight
                          ? 2
                          : 1;
    const int width = scale * molveran::CanvasWidth;
    const int height = scale * molveran::CanvasHeight;

    // The title with the cursor lit, and the cursor's rectangle dark and lit, in the server's
    // format only (the pictures they were made from are gone before the window opens).
    XImage* title = nullptr;
    XImage* cursorImages[2] = {};
    molveran::PixelRect cursor;
    {
        const molveran::TitleCursorPictures pictures =
            molveran::titleCursorPictures(MOLVERAN_CURSOR_LIMIT_DATA_DIR, width, height);
        cursor = pictures.cursor;
        title = serverImage(d, pictures.lit);
        cursorImages[0] = serverImage(d, molveran::test::pictureRect(pictures.dark, cursor));
        cursorImages[1] = serverImage(d, molveran::test::pictureRect(pictures.lit, cursor));
    }
    auto putCursor = [&](Window w, GC gc, bool on) {
        XPutImage(d, w, gc, cursorImages[on], 0, 0, cursor.x, cursor.y,
                  static_cast<unsigned>(cursor.width), static_cast<unsigned>(cursor.height));
    };

    Window window =
        XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), 0, 0, 0);
    XStoreName(d, window, "molveran-cursor-limit");
    // Found by its process, as xdotool finds windows.
    const long pid = getpid();
    XChangeProperty(d, window, XInternAtom(d, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XSelectInput(d, window, ExposureMask);
    GC gc = XCreateGC(d, window, 0, nullptr);
    // The title on the server; the program's copy goes, and with it the memory it took.
    const Pixmap shown =
        XCreatePixmap(d, window, static_cast<unsigned>(width), static_cast<unsigned>(height),
                      static_cast<unsigned>(DefaultDepth(d, screen)));
    XPutImage(d, shown, gc, title, 0, 0, 0, 0, static_cast<unsigned>(width),
              static_cast<unsigned>(height));
    XDestroyImage(title);
    title = nullptr;
    XSync(d, False);
    malloc_trim(0);
    XMapWindow(d, window);

    using Clock = molveran::BlinkClock::Clock;
    const molveran::BlinkClock blink(Clock::now());
    bool on = blink.phase(Clock::now()).cursorOn;
    pollfd connection{ConnectionNumber(d), POLLIN, 0};
    for (;;) {
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (event.type == Expose) {
                const XExposeEvent& e = event.xexpose;
                XCopyArea(d, shown, window, gc, e.x, e.y, static_cast<unsigned>(e.width),
                          static_cast<unsigned>(e.height), e.x, e.y);
                if (!on && cursor.width > 0) {
                    putCursor(window, gc, on);
                }
            }
        }
        XFlush(d);
        const Clock::time_point now = Clock::now();
        const auto next = blink.nextChange(now, true, false).value_or(now + std::chrono::hours(1));
        const int timeout =
            static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(next - now).count());
        if (poll(&connection, 1, timeout) > 0) {
            if ((connection.revents & (POLLHUP | POLLERR)) != 0) {
                return 0;
            }
            continue;
        }
        const bool nowOn = blink.phase(Clock::now()).cursorOn;
        if (nowOn != on && cursor.width > 0) {
            on = nowOn;
            putCursor(window, gc, on);
        }
    }
}
