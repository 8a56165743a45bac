/*
 * Turns a finished check's result into the short and long texts shown for a design; only a verdict
 * of Holds counts as holding.
 */
#include "CheckedDesign.h"

#include <optional>
#include <string>
#include <utility>

namespace molveran {

DesignVerdict designVerdict(const CheckResult& result) {
    if (result.state == CheckResult::State::Failed) {
        return {false, "not checked", "not checked: " + result.failure, "", {}};
    }
    const Verdict& verdict = result.verdict;
    std::string brief(verdictName(verdict.kind));
    const std::optional<double> hertz = result.oscillation.frequency();
    const bool steady = verdict.kind == Verdict::Kind::Holds ||
                        verdict.kind == Verdict::Kind::RunsFast ||
                        verdict.kind == Verdict::Kind::RunsSlow;
    // A frequency joins the brief only for these three kinds, and only when frequency() gives one;
    // otherwise the brief stays the bare verdict name.
    if (steady && hertz) {
        brief += ", " + frequencyText(*hertz);
    }
    return {verdict.kind == Verdict::Kind::Holds,
            std::move(brief),
            verdict.summary,
            verdict.reason,
            {}};
}

} // namespace molveran
