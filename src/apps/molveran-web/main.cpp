// molveran in the browser: the whole program on the page's canvas, and each design's parts list
// beside it as text, with how to check it. When it ends, the page says so and starts it again at
// the user's word.

#include "control/DesignCycle.h"
#include "control/DesignWatch.h"
#include "control/SessionChecks.h"
#include "platform/web/WebHost.h"
#include "present/PartsList.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

using namespace molveran;

// Each design's parts list, as text beside the picture while the canvas shows it (the host
// takes it away when the text screen returns), and under it the session's line about the
// design: the page simulates nothing, so it says how to check the design with molveran-check.
class PartsListBeside : public DesignWatch {
public:
    explicit PartsListBeside(WebHost& host) : host_(host), session_(host, nullptr) {}
    void designShown(const DesignRecord& design) override {
        host_.setCaption(partsListText(design));
        session_.designShown(design);
    }
    void designLeft() override { session_.designLeft(); }

private:
    WebHost& host_;
    SessionChecks session_;
};

} // namespace

int main() {
    WebHost host;
    PartsListBeside partsList(host);
    for (;;) {
        int status = 0;
        std::string fault;
        try {
            // The table files are packed into the program at this place.
            status = runProgram(host, "/molveran", &partsList);
        } catch (const std::exception& e) {
            status = 255;
            fault = e.what();
            std::fprintf(stderr, "molveran: %s\n", e.what());
        }
        host.showEnd(status, fault);
    }
}
