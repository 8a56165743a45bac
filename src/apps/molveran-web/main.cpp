// molveran in the browser: the whole program on the page's canvas. When it ends, the page says
// so and starts it again at the user's word.

#include "control/DesignCycle.h"
#include "platform/web/WebHost.h"

#include <cstdio>
#include <exception>
#include <string>

int main() {
    using namespace molveran;
    WebHost host;
    for (;;) {
        int status = 0;
        std::string fault;
        try {
            // The table files are packed into the program at this place.
            status = runProgram(host, "/molveran");
        } catch (const std::exception& e) {
            status = 255;
            fault = e.what();
            std::fprintf(stderr, "molveran: %s\n", e.what());
        }
        host.showEnd(status, fault);
    }
}
