#include "ServiceChecker.h"

#include "CheckedDesign.h"

#include "control/SessionChecks.h"
#include "netlist/ModelCard.h"
#include "platform/ChildProcess.h"
#include "simulate/DesignCheck.h"

#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

namespace molveran {

namespace {

// The helper that looks for the answers nearby: beside the simulation's program.
std::filesystem::path suggestionProgram() {
    return simulationProgram().parent_path() / "molveran-suggest";
}

class ServiceCheck : public PendingCheck {
public:
    explicit ServiceCheck(CheckRequest request) : design_(request.design) {
        check_.emplace(std::move(request));
    }
    explicit ServiceCheck(DesignVerdict unchecked) : verdict_(std::move(unchecked)) {}

    int descriptor() const override {
        if (search_) {
            return search_->fd();
        }
        return check_ ? check_->fd() : -1;
    }
    std::optional<std::chrono::steady_clock::time_point> deadline() const override {
        if (search_) {
            return searchDeadline_;
        }
        if (!check_) {
            return std::nullopt;
        }
        return check_->deadline();
    }
    std::optional<DesignVerdict> take() override {
        if (search_) {
            if (!search_->read(found_) && std::chrono::steady_clock::now() < searchDeadline_) {
                return std::nullopt;
            }
            return searched();
        }
        if (check_ && !check_->advance()) {
            return std::nullopt;
        }
        return judged();
    }
    DesignVerdict wait() override {
        if (!search_) {
            while (check_ && !check_->advance()) {
                waitForInput(check_->fd(), check_->deadline());
            }
            DesignVerdict first = judged();
            if (!search_) {
                return first;
            }
        }
        while (!search_->read(found_) && std::chrono::steady_clock::now() < searchDeadline_) {
            waitForInput(search_->fd(), searchDeadline_);
        }
        return searched();
    }

private:
    // The check has ended: its verdict, and where the design does not hold, the search for the
    // answers nearby that do is started.
    DesignVerdict judged() {
        if (check_) {
            const CheckResult& result = check_->result();
            verdict_ = designVerdict(result);
            if (result.state == CheckResult::State::Judged && !verdict_.holds) {
                startSearch();
            }
            check_.reset();
        }
        DesignVerdict shown = verdict_;
        shown.searching = search_.has_value();
        return shown;
    }

    void startSearch() {
        const std::array<std::string, 4> typed = typedAnswers(design_);
        try {
            search_.emplace(suggestionProgram().string(),
                            std::vector<std::string>(typed.begin(), typed.end()), "");
            searchDeadline_ = std::chrono::steady_clock::now() + searchBound;
        } catch (const ChildProcessError&) {
            search_.reset(); // no suggestions, only the verdict
        }
    }

    // The search has ended (or run past its bound, and is ended now): the verdict with what
    // it found, where it ended well.
    DesignVerdict searched() {
        DesignVerdict done = verdict_;
        const bool ended = search_->fd() < 0;
        if (ended && search_->status() == 0) {
            std::istringstream lines(found_);
            std::string line;
            if (std::getline(lines, line)) {
                done.brief += line;
            }
            while (std::getline(lines, line)) {
                done.suggestions.push_back(line);
            }
        }
        search_.reset(); // kills it, where it still runs
        return done;
    }

    // Thirty checks, fifteen at a time, each bounded by its own limits: a few seconds at most.
    static constexpr std::chrono::seconds searchBound{30};

    DesignRecord design_;
    // The check under way; destroying it cancels it.
    std::optional<DesignCheck> check_;
    // Its verdict, or why the design could not even be handed to the check.
    DesignVerdict verdict_;
    // The search for the answers nearby, and what it has printed so far.
    std::optional<ChildProcess> search_;
    std::chrono::steady_clock::time_point searchDeadline_;
    std::string found_;
};

} // namespace

ServiceChecker::ServiceChecker(std::filesystem::path dataDirectory)
    : data_(std::move(dataDirectory)) {}

std::unique_ptr<PendingCheck> ServiceChecker::start(const DesignRecord& design) {
    // Looked for at the first design, not at start: the title screen waits for nothing.
    if (!simulationFound_) {
        std::error_code ec;
        simulationFound_ = std::filesystem::exists(simulationProgram(), ec);
    }
    if (!*simulationFound_) {
        return std::make_unique<ServiceCheck>(
            DesignVerdict{false,
                          "not checked",
                          "not checked: this molveran was built without the simulator",
                          "",
                          {}});
    }
    ModelCardRead card = ModelCard::read(data_, design.transistorPart, design.isPnp);
    if (!card) {
        return std::make_unique<ServiceCheck>(
            DesignVerdict{false, "not checked", "not checked: " + card.problem, "", {}});
    }
    return std::make_unique<ServiceCheck>(checkRequest(design, *card.text));
}

} // namespace molveran
