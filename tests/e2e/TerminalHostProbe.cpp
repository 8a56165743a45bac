// A small program on the terminal host alone, for the end-to-end tests: it writes to standard
// error while the screen is taken, shows one line, and on a key ends normally (q), crashes with
// a real memory fault (c), aborts (a) or shows a canvas (g).

#include "platform/terminal/TerminalHost.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/mman.h>

int main() {
    using namespace molveran;
    TerminalHost host;
    std::fputs("held message\n", stderr);
    Frame frame;
    constexpr std::string_view text = "PROBE";
    for (std::size_t i = 0; i < text.size(); ++i) {
        frame.cell(1, 1 + static_cast<int>(i)).ch = static_cast<std::uint8_t>(text[i]);
    }
    host.present(frame);
    for (;;) {
        auto key = host.waitForKey(std::nullopt);
        if (!key || key->kind != Key::Kind::Character) {
            continue;
        }
        if (key->code == 'q') {
            return 0;
        }
        if (key->code == 'c') {
            // A page that may not be touched: a real fault, and no undefined behaviour for a
            // sanitizer to catch first.
            void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            *static_cast<volatile int*>(page) = 1;
        }
        if (key->code == 'a') {
            std::abort();
        }
        if (key->code == 'g') {
            Frame canvas;
            canvas.mode = DisplayMode::Graphics;
            for (int x = 0; x < CanvasWidth; ++x) {
                canvas.pixel(x, 100) = 15;
            }
            host.present(canvas);
        }
    }
}
