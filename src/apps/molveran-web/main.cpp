// molveran in the browser: the whole program on the page's canvas, and each design's parts list
// beside it as text, with its verdict once the page has simulated it. When it ends, the page
// says so and starts it again at the user's word.

#include "PageChecker.h"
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

// The table files and model cards are packed into the program at this place.
constexpr const char* dataDirectory = "/molveran";

// Each design's parts list, as text beside the picture while the canvas shows it (the host
// takes it away when the text screen returns), and under it the session's line about the
// design: checking, then its verdict.
class PartsListBeside : public DesignWatch {
public:
    PartsListBeside(WebHost& host, DesignChecker& checker)
        : host_(host), session_(host, &checker) {}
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
    PageChecker checker(host, dataDirectory);
    for (;;) {
        int status = 0;
        std::string fault;
        {
            // A session for each run of the program: a check still under way when it ends is
            // cancelled, and no verdict of it shows after.
            PartsListBeside partsList(host, checker);
            try {
                status = runProgram(host, dataDirectory, &partsList);
            } catch (const std::exception& e) {
                status = 255;
                fault = e.what();
                std::fprintf(stderr, "molveran: %s\n", e.what());
            }
        }
        host.showEnd(status, fault);
    }
}
