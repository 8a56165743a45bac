/*
 * Searches for other form answers at the same frequency whose simulated design holds, and words
 * the outcome as lines. Each combination of type, supply and tolerance is turned into a netlist,
 * ranked by the cheap rules of thumb, and just the front of that ranking goes to the costly
 * simulation. The verdicts are then matched back to their candidates by index, so the candidate
 * list must not change once the requests are built from it.
 */
#include "simulate/Suggestions.h"

#include "design/DesignRules.h"
#include "netlist/AnswersNetlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

namespace molveran {

namespace {

// Supplies a builder has to hand, over the form's range (NPN 3 to 40 V, PNP -3 to -80 V).
constexpr double npnSupplies[] = {3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24, 30, 36, 40};
constexpr double pnpSupplies[] = {3, 4, 5, 6, 8, 9, 10, 12, 15, 18, 20, 24, 30, 36, 40, 48, 60, 80};
constexpr const char* tolerances[] = {"1", "5", "10"};

// %g drops trailing zeros, so 12.0 becomes "12", as a person would type it into the form.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// One combination that produced a netlist, with the two sort keys used to decide whether it is
// simulated.
struct Candidate {
    AnswersNetlist made;
    FormAnswers answers;
    Expectation expected;
    double distance;
};

} // namespace

std::string answersText(const DesignRecord& design) {
    return std::string(design.isPnp ? "PNP" : "NPN") + ", " + number(design.supplyVolts) + " V, " +
           frequencyText(design.frequencyHz) + ", " + toleranceClassText(design.tolerancePercent);
}

// With holding answers there is one line for each; otherwise a single line gives the number tried
// and, if some candidate had a measured frequency, the closest one.
std::vector<std::string> suggestionLines(const Suggestions& suggestions) {
    std::vector<std::string> lines;
    for (const Suggestion& t : suggestions.holding) {
        lines.push_back("Try: " + answersText(t.design) + ": " + t.verdict.summary + ".");
    }
    if (suggestions.holding.empty()) {
        lines.push_back(
            "Try: no answer nearby holds (" + std::to_string(suggestions.tried) + " simulated)" +
            (suggestions.closest ? "; the closest is " + answersText(suggestions.closest->design) +
                                       ", which " + suggestions.closest->verdict.summary
                                 : std::string()) +
            ".");
    }
    return lines;
}

Suggestions suggestionsFor(const FormAnswers& asked, const DesignRecord& design,
                           const std::filesystem::path& dataDirectory, int count, int tries,
                           int jobs, CheckLimits limits) {
    // The magnitude is taken because PNP supplies are negative, while the supply tables and the
    // logarithm below work with positive volts.
    const double supply = std::abs(static_cast<double>(design.supplyVolts));
    std::vector<Candidate> candidates;
    // The loops form (15 + 18) x 3 = 99 combinations; those without a written netlist or equal to
    // the given design drop out.
    for (bool pnp : {false, true}) {
        for (double volts :
             pnp ? std::span<const double>(pnpSupplies) : std::span<const double>(npnSupplies)) {
            for (const char* tolerance : tolerances) {
                FormAnswers answers;
                // The order is that of the form's questions: type, supply, frequency, tolerance.
                // The frequency is passed on exactly as it was typed.
                answers.answers = {pnp ? "P" : "N", number(pnp ? -volts : volts), asked.answers[2],
                                   tolerance};
                AnswersNetlist made = netlistOfAnswers(answers, dataDirectory);
                if (made.outcome != AnswersNetlist::Outcome::Written) {
                    continue;
                }
                const DesignRecord& d = made.design;
                const bool sameClass = toleranceClassFor(d.tolerancePercent) ==
                                       toleranceClassFor(design.tolerancePercent);
                if (d.isPnp == design.isPnp && d.supplyVolts == design.supplyVolts && sameClass) {
                    continue; // the design given (7 typed is the 1 % design)
                }
                // Supplies are compared by ratio, not by difference. From 12 V, 10 V at the same
                // tolerance scores 0.18, 12 V at another tolerance 0.3, and 24 V 0.69. The 10 for
                // the other type outweighs the supply and tolerance terms across the listed
                // voltages.
                const double distance = (d.isPnp != design.isPnp ? 10 : 0) +
                                        std::abs(std::log(volts / supply)) + (sameClass ? 0 : 0.3);
                // Worked out before `made` is moved into the candidate, because `d` refers into
                // it.
                const Expectation expected =
                    expectation(d, TransistorFigures::fromModelCard(made.modelCard));
                candidates.push_back({std::move(made), answers, expected, distance});
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) {
                         // This relies on the declaration order of Expectation: Holds sorts before
                         // Off, and Off before DoesNotOscillate. Ties keep the order of the loops
                         // above.
                         if (a.expected != b.expected) {
                             return a.expected < b.expected;
                         }
                         return a.distance < b.distance;
                     });
    if (candidates.size() > static_cast<std::size_t>(tries)) {
        candidates.resize(static_cast<std::size_t>(tries));
    }
    std::vector<CheckRequest> requests;
    for (const Candidate& c : candidates) {
        requests.push_back(
            CheckRequest{c.made.design, c.made.modelCard, c.made.netlist, /*keepTraces=*/false});
    }
    const std::vector<CheckResult> checked = checkAll(std::move(requests), limits, jobs);

    Suggestions result;
    // Counts each result that came back, including those skipped below for not having been judged.
    result.tried = static_cast<int>(checked.size());
    std::vector<std::pair<double, Suggestion>> holding;
    std::optional<std::pair<double, Suggestion>> closest;
    for (std::size_t i = 0; i < checked.size(); ++i) {
        const CheckResult& r = checked[i];
        if (r.state != CheckResult::State::Judged) {
            continue;
        }
        Suggestion s{candidates[i].answers, candidates[i].made.design, r.verdict,
                     r.verdict.deviationPercent};
        if (r.verdict.kind == Verdict::Kind::Holds) {
            // Candidates without a measured deviation cannot be the closest. The sign is ignored,
            // so 6 % below beats 8 % above, and on a tie the earlier candidate stays.
            holding.emplace_back(candidates[i].distance, std::move(s));
        } else if (s.deviationPercent &&
                   (!closest ||
                    std::abs(*s.deviationPercent) < std::abs(*closest->second.deviationPercent))) {
            closest.emplace(candidates[i].distance, std::move(s));
        }
    }
    // The candidates were ordered by expectation first, so those that hold have to be sorted again
    // by distance alone.
    std::stable_sort(holding.begin(), holding.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // One answer a supply: its nearest tolerance, so that the answers offered differ in more.
    for (auto& [distance, s] : holding) {
        // The type is compared along with the voltage. Since the list is sorted by distance, the
        // first entry met for a supply is the one with its nearest tolerance.
        const bool supplyOffered =
            std::any_of(result.holding.begin(), result.holding.end(), [&](const Suggestion& t) {
                return t.design.supplyVolts == s.design.supplyVolts &&
                       t.design.isPnp == s.design.isPnp;
            });
        if (!supplyOffered && result.holding.size() < static_cast<std::size_t>(count)) {
            result.holding.push_back(std::move(s));
        }
    }
    if (result.holding.empty() && closest) {
        result.closest = std::move(closest->second);
    }
    return result;
}

} // namespace molveran
