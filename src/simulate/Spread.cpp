/*
 * Estimates how part tolerances scatter a design's frequency, by a Monte Carlo draw of circuits.
 * Each draw of part factors becomes a netlist of its own, the netlists are checked as one batch,
 * and the results are matched to their draws by index. The frequencies found give the counts and
 * percentiles; a linear fit of them on the factors then names the part with the most influence.
 */
#include "simulate/Spread.h"

#include "design/DesignRules.h"
#include "netlist/NetlistWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace molveran {

namespace {

// A uniform number in [0, 1) from the generator's 53 upper bits: the same on every machine,
// where the standard library's distributions may differ.
double uniform(std::mt19937_64& random) {
    // 53 bits fit a double exactly, so nothing is rounded and the largest result is 1 - 2^-53,
    // never 1.
    return static_cast<double>(random() >> 11) * 0x1.0p-53;
}

// The least-squares fit y = b0 + sum b_i x_i; the b_i (without b0), or nothing where the
// system is singular.
std::optional<std::vector<double>> fit(const std::vector<std::vector<double>>& x,
                                       const std::vector<double>& y) {
    // One unknown for each column of x, plus the constant b0 at index 0. The matrix has one more
    // column for the right-hand side, so it holds the normal equations (X'X) b = X'y.
    const std::size_t k = x.empty() ? 0 : x.front().size() + 1;
    std::vector<std::vector<double>> a(k, std::vector<double>(k + 1, 0));
    for (std::size_t row = 0; row < x.size(); ++row) {
        std::vector<double> v(k);
        v[0] = 1;
        std::copy(x[row].begin(), x[row].end(), v.begin() + 1);
        for (std::size_t i = 0; i < k; ++i) {
            for (std::size_t j = 0; j < k; ++j) {
                a[i][j] += v[i] * v[j];
            }
            a[i][k] += v[i] * y[row];
        }
    }
    for (std::size_t col = 0; col < k; ++col) {
        std::size_t pivot = col;
        for (std::size_t r = col + 1; r < k; ++r) {
            if (std::abs(a[r][col]) > std::abs(a[pivot][col])) {
                pivot = r;
            }
        }
        // A part that never varies gives a column of zeros and ends here: with a capacitor
        // tolerance of 0, for example, there is no fit at all.
        if (std::abs(a[pivot][col]) < 1e-300) {
            return std::nullopt;
        }
        std::swap(a[col], a[pivot]);
        // Clearing the column above the pivot as well as below leaves a diagonal matrix, so each
        // b_i is a single division at the end, without back substitution.
        for (std::size_t r = 0; r < k; ++r) {
            if (r != col) {
                const double f = a[r][col] / a[col][col];
                for (std::size_t c = col; c <= k; ++c) {
                    a[r][c] -= f * a[col][c];
                }
            }
        }
    }
    std::vector<double> b;
    for (std::size_t i = 1; i < k; ++i) {
        b.push_back(a[i][k] / a[i][i]);
    }
    return b;
}

// Divides by the number of values, not one less, and needs at least one value.
double standardDeviation(const std::vector<double>& values) {
    double mean = 0;
    for (double v : values) {
        mean += v;
    }
    mean /= static_cast<double>(values.size());
    double sum = 0;
    for (double v : values) {
        sum += (v - mean) * (v - mean);
    }
    return std::sqrt(sum / static_cast<double>(values.size()));
}

} // namespace

double resistorTolerance(const DesignRecord& design) {
    return toleranceClassFor(design.tolerancePercent);
}

// The draws are taken in a fixed order, eight to a build, so a larger number of builds with the
// same seed only adds to the list. Reordering the loops would change the parts that a seed stands
// for. A negative number of builds gives none.
std::vector<BuildParts> drawBuilds(const DesignRecord& design, const GainRange& gain,
                                   const SpreadSettings& settings) {
    std::mt19937_64 random(settings.seed);
    const double r = resistorTolerance(design) / 100;
    const double c = settings.capacitorTolerance / 100;
    // The card's gain stands for the middle of the range, on a logarithmic scale.
    const double lowest = std::log(gain.low / std::sqrt(gain.low * gain.high));
    // For a gain of 100 to 400 the geometric mean is 200, so lowest is ln 0.5 and span is ln 4:
    // the factors run from 0.5 to 2, and a draw of 0.5 gives exactly the middle, 1. Both bounds
    // must be above zero.
    const double span = std::log(gain.high / gain.low);
    std::vector<BuildParts> builds(static_cast<std::size_t>(std::max(settings.builds, 0)));
    for (BuildParts& b : builds) {
        for (int i = 0; i < 4; ++i) {
            // Maps [0, 1) to [-1, 1): with 5 percent resistors the factor runs from 0.95 up to
            // 1.05.
            b.factor[i] = 1 + r * (2 * uniform(random) - 1);
        }
        for (int i = 4; i < 6; ++i) {
            b.factor[i] = 1 + c * (2 * uniform(random) - 1);
        }
        for (int i = 6; i < 8; ++i) {
            b.factor[i] = std::exp(lowest + span * uniform(random));
        }
    }
    return builds;
}

CheckRequest buildRequest(const DesignRecord& design, const std::string& modelCard,
                          const BuildParts& parts, int number) {
    NetlistWriter::PartValues values = NetlistWriter::nominal(design);
    const std::string model = ModelCard::modelName(design.transistorPart);
    auto times = [](float value, double factor) {
        return static_cast<float>(static_cast<double>(value) * factor);
    };
    values.r1 = times(values.r1, parts.factor[0]);
    values.r2 = times(values.r2, parts.factor[1]);
    values.r3 = times(values.r3, parts.factor[2]);
    values.r4 = times(values.r4, parts.factor[3]);
    values.c1 = times(values.c1, parts.factor[4]);
    values.c2 = times(values.c2, parts.factor[5]);
    // Each transistor has its own gain factor, so each needs a model under its own name; both
    // cards go into the netlist. The request's modelCard stays the unchanged one.
    values.q1Model = model + "_Q1";
    values.q2Model = model + "_Q2";
    const std::string cards =
        ModelCard::withGain(modelCard, design.transistorPart, values.q1Model, parts.factor[6]) +
        ModelCard::withGain(modelCard, design.transistorPart, values.q2Model, parts.factor[7]);
    CheckRequest request;
    request.design = design;
    request.modelCard = modelCard;
    request.netlist = NetlistWriter().write(
        design, cards, "A build with real parts, number " + std::to_string(number), values);
    return request;
}

double percentile(const std::vector<double>& ascending, double p) {
    if (ascending.empty()) {
        return 0;
    }
    // The position usually falls between two values: for 200 of them and p = 0.05 it is 9.95, so
    // the result lies 95 % of the way from index 9 to index 10. At p = 1 there is no next value,
    // hence the limit on `above`.
    const double at = p * static_cast<double>(ascending.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(at));
    const std::size_t above = std::min(below + 1, ascending.size() - 1);
    return ascending[below] +
           (at - static_cast<double>(below)) * (ascending[above] - ascending[below]);
}

std::optional<SpreadResult> spreadOf(const DesignRecord& design, const std::string& modelCard,
                                     const SpreadSettings& settings, std::string& why,
                                     CheckLimits limits) {
    std::optional<GainRange> gain = ModelCard::gainRange(modelCard);
    if (!gain) {
        why = "the model card of the " + design.transistorPart +
              " gives no range of its current gain (a line \"* hFE: LOW to HIGH (SOURCE)\")";
        return std::nullopt;
    }
    SpreadResult result;
    result.settings = settings;
    result.resistorTolerance = resistorTolerance(design);
    result.gain = *gain;
    const std::vector<BuildParts> builds = drawBuilds(design, *gain, settings);
    std::vector<CheckRequest> requests;
    for (std::size_t i = 0; i < builds.size(); ++i) {
        requests.push_back(buildRequest(design, modelCard, builds[i], static_cast<int>(i + 1)));
    }
    // The loop below reads checked[i] as the result of builds[i], so the results must come in the
    // order of the requests.
    const std::vector<CheckResult> checked = checkAll(std::move(requests), limits, settings.jobs);

    const double asked = design.frequencyHz;
    std::vector<std::vector<double>> x;
    std::vector<double> y;
    result.builds = static_cast<int>(builds.size());
    for (std::size_t i = 0; i < checked.size(); ++i) {
        const CheckResult& r = checked[i];
        if (r.state != CheckResult::State::Judged ||
            r.verdict.kind == Verdict::Kind::DidNotFinish) {
            ++result.unfinished;
            continue;
        }
        const std::optional<double> f = r.oscillation.frequency();
        // Such a build counts neither as oscillating nor as unfinished, so it shows only as the
        // difference between those counts and the total.
        if (r.oscillation.behaviour == Behaviour::NoOscillation || !f) {
            continue;
        }
        ++result.oscillating;
        const double off = std::abs(*f / asked - 1);
        // The comparisons add 0 or 1, and a build within 5 % is counted within 15 % too.
        result.within5 += off <= 0.05;
        result.within15 += off <= 0.15;
        result.frequencies.push_back(*f);
        std::vector<double> row;
        // Every column is 0 for a part at its design value: a resistor factor of 1.03 enters as
        // 0.03, a gain factor of 1 as ln 1 = 0.
        for (int p = 0; p < BuildParts::count; ++p) {
            // Gains on a logarithmic scale, as they are drawn; the others as they are.
            row.push_back(p >= 6 ? std::log(builds[i].factor[p]) : builds[i].factor[p] - 1);
        }
        x.push_back(row);
        // The signed deviation in percent: 103 Hz where 100 was asked gives 3. The fit's
        // coefficients, and so the shares, are in this unit.
        y.push_back(100 * (*f / asked - 1));
    }
    // percentile() needs ascending values. Only this list is sorted; x and y keep their common
    // order, which the fit relies on.
    std::sort(result.frequencies.begin(), result.frequencies.end());
    if (!result.frequencies.empty()) {
        result.low = percentile(result.frequencies, 0.05);
        result.median = percentile(result.frequencies, 0.5);
        result.high = percentile(result.frequencies, 0.95);
    }
    // Enough builds for a fit of eight parts and a constant.
    if (x.size() >= 20) {
        if (std::optional<std::vector<double>> b = fit(x, y)) {
            for (int p = 0; p < BuildParts::count; ++p) {
                std::vector<double> column;
                for (const auto& row : x) {
                    column.push_back(row[static_cast<std::size_t>(p)]);
                }
                // The coefficient times the factor's scatter: a 5 % part scatters by about 0.029,
                // so with a coefficient of -50 its share is about 1.4 %. The sign is dropped, as
                // only the size of the effect is compared.
                const double share =
                    std::abs((*b)[static_cast<std::size_t>(p)]) * standardDeviation(column);
                // On a tie the earlier part stays, and without a share above 0 no part is named.
                if (share > result.strongestShare) {
                    result.strongestShare = share;
                    result.strongestPart = BuildParts::names[p];
                }
            }
        }
    }
    return result;
}

} // namespace molveran
