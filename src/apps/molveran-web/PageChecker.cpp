#include "PageChecker.h"

#include "CheckedDesign.h"
#include "control/SessionChecks.h"
#include "netlist/ModelCard.h"
#include "simulate/CheckResult.h"

#include <emscripten.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

// The page's side, in PageChecks.js.
// clang-format off
EM_JS(void, webStartCheck, (int id, const char* netlist, double timeLimitMs), {
    molveranChecks.start(id, UTF8ToString(netlist), timeLimitMs);
});
EM_JS(void, webCancelCheck, (int id), {
    molveranChecks.cancel(id);
});
// clang-format on

namespace molveran {

namespace {

class PageCheck;

// The checks under way, by the number the page knows them by.
std::map<int, PageCheck*> checks;
int lastId = 0;

// The verdict where the page could not check the design: why, and how to check it elsewhere.
DesignVerdict notCheckedHere(const DesignRecord& design, const std::string& why) {
    return {
        false, "not checked", "Not checked here (" + why + "): " + checkElsewhere(design), "", {}};
}

class PageCheck : public PendingCheck {
public:
    PageCheck(WebHost& host, CheckRequest request)
        : host_(host), request_(std::move(request)), id_(++lastId) {
        checks[id_] = this;
        webStartCheck(id_, request_.netlist.c_str(), static_cast<double>(limits_.time.count()));
    }
    explicit PageCheck(WebHost& host, DesignVerdict verdict)
        : host_(host), verdict_(std::move(verdict)) {}

    ~PageCheck() override {
        if (id_ != 0) {
            checks.erase(id_);
            if (!verdict_) {
                webCancelCheck(id_);
            }
        }
    }
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    // The page wakes the host itself: nothing to watch, no deadline of the program's.
    int descriptor() const override { return -1; }
    std::optional<std::chrono::steady_clock::time_point> deadline() const override {
        return std::nullopt;
    }
    std::optional<DesignVerdict> take() override { return verdict_; }
    // The page cannot wait for its worker: what is known now.
    DesignVerdict wait() override {
        return verdict_ ? *verdict_ : notCheckedHere(request_.design, "the page ended first");
    }

    // The worker's run, made to its end.
    void simulated(SimulationRun run) {
        answered(designVerdict(judgeWholeRun(request_, std::move(run), limits_)));
    }
    // The run took longer than a check may.
    void overTime() {
        SimulationRun run;
        run.end = RunEnd::OverTime;
        answered(designVerdict(judgeRun(request_, std::move(run), limits_)));
    }
    // The simulator could not run it.
    void failed(const std::string& why) { answered(notCheckedHere(request_.design, why)); }

private:
    void answered(DesignVerdict verdict) {
        verdict_ = std::move(verdict);
        checks.erase(id_);
        id_ = 0;
        host_.workReady();
    }

    WebHost& host_;
    CheckRequest request_;
    CheckLimits limits_;
    int id_ = 0;
    std::optional<DesignVerdict> verdict_;
};

PageCheck* checkNumbered(int id) {
    auto found = checks.find(id);
    return found == checks.end() ? nullptr : found->second;
}

} // namespace

PageChecker::PageChecker(WebHost& host, std::filesystem::path dataDirectory)
    : host_(host), data_(std::move(dataDirectory)) {}

std::unique_ptr<PendingCheck> PageChecker::start(const DesignRecord& design) {
    ModelCardRead card = ModelCard::read(data_, design.transistorPart, design.isPnp);
    if (!card) {
        return std::make_unique<PageCheck>(host_, notCheckedHere(design, card.problem));
    }
    return std::make_unique<PageCheck>(host_, checkRequest(design, *card.text));
}

} // namespace molveran

// The worker's answers, from PageChecks.js (while the program waits). An answer for a check
// that is no longer under way (its design was typed over) is dropped.
extern "C" {

// The run of check `id` to its end: `points` time points of the five waveforms one after the
// other (time, Out #1, Out #2, Q1's base, Q2's base) and what ngspice printed.
EMSCRIPTEN_KEEPALIVE void molveran_web_simulated(int id, const double* values, int points,
                                                 const char* printed) {
    molveran::PageCheck* check = molveran::checkNumbered(id);
    if (check == nullptr) {
        return;
    }
    molveran::SimulationRun run;
    const std::size_t n = points > 0 ? static_cast<std::size_t>(points) : 0;
    for (std::vector<double>* v : {&run.traces.time, &run.traces.out1, &run.traces.out2,
                                   &run.traces.base1, &run.traces.base2}) {
        v->assign(values, values + n);
        values += n;
    }
    molveran::readMeasurements(printed, run);
    check->simulated(std::move(run));
}

// Check `id` ended without a run: it took longer than its time (overTime), or the simulator
// could not run it, for the reason given.
EMSCRIPTEN_KEEPALIVE void molveran_web_unsimulated(int id, int overTime, const char* why) {
    if (molveran::PageCheck* check = molveran::checkNumbered(id)) {
        if (overTime != 0) {
            check->overTime();
        } else {
            check->failed(why);
        }
    }
}
}
