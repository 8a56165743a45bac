#include "ServiceChecker.h"

#include "netlist/ModelCard.h"
#include "simulate/DesignCheck.h"

#include <optional>
#include <system_error>
#include <utility>

namespace molveran {

namespace {

// The check's result in the words the program shows around its screen.
DesignVerdict verdictOf(const CheckResult& result) {
    if (result.state == CheckResult::State::Failed) {
        return {false, "not checked", "not checked: " + result.failure, "", ""};
    }
    const Verdict& verdict = result.verdict;
    std::string brief(verdictName(verdict.kind));
    const std::optional<double> hertz = result.oscillation.frequency();
    const bool steady = verdict.kind == Verdict::Kind::Holds ||
                        verdict.kind == Verdict::Kind::RunsFast ||
                        verdict.kind == Verdict::Kind::RunsSlow;
    if (steady && hertz) {
        brief += ", " + frequencyText(*hertz);
    }
    return {verdict.kind == Verdict::Kind::Holds, std::move(brief), verdict.summary, verdict.reason,
            ""};
}

class ServiceCheck : public PendingCheck {
public:
    explicit ServiceCheck(CheckRequest request) : check_(std::in_place, std::move(request)) {}
    explicit ServiceCheck(DesignVerdict unchecked) : unchecked_(std::move(unchecked)) {}

    int descriptor() const override { return check_ ? check_->fd() : -1; }
    std::optional<std::chrono::steady_clock::time_point> deadline() const override {
        if (!check_) {
            return std::nullopt;
        }
        return check_->deadline();
    }
    std::optional<DesignVerdict> take() override {
        if (!check_) {
            return unchecked_;
        }
        if (!check_->advance()) {
            return std::nullopt;
        }
        return verdictOf(check_->result());
    }
    DesignVerdict wait() override {
        if (!check_) {
            return unchecked_;
        }
        while (!check_->advance()) {
            waitForInput(check_->fd(), check_->deadline());
        }
        return verdictOf(check_->result());
    }

private:
    // The check under way; destroying it cancels it.
    std::optional<DesignCheck> check_;
    // Why a design could not even be handed to the check.
    DesignVerdict unchecked_;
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
            DesignVerdict{false, "not checked",
                          "not checked: this molveran was built without the simulator", "", ""});
    }
    ModelCardRead card = ModelCard::read(data_, design.transistorPart, design.isPnp);
    if (!card) {
        return std::make_unique<ServiceCheck>(
            DesignVerdict{false, "not checked", "not checked: " + card.problem, "", ""});
    }
    return std::make_unique<ServiceCheck>(checkRequest(design, *card.text));
}

} // namespace molveran
