#include "design/DesignRules.h"

#include <cmath>
#include <cstdint>

namespace molveran {

namespace {

// The single nearest to 5/7.
constexpr float timingConstant = 0x1.6db6dcp-1f; // bits 0x3F36DB6E

struct Band {
    float upperEdge; // hertz, included in the band
    float capacitor; // farads
};

constexpr Band bands[] = {
    {1.0f, 1e-4f},      {100.0f, 1e-6f},      {10000.0f, 1e-7f},
    {100000.0f, 1e-9f}, {1000000.0f, 1e-10f}, {10000000.0f, 1e-11f},
};
constexpr float topCapacitor = 5e-12f; // above the last edge

// The rows of each design type: V <= 3, 3 < V <= 15, V > 15. Each current is the single
// nearest to its decimal value.
constexpr Transistor npnRows[3] = {{"2N918", 0.003f}, {"2N5089", 0.001f}, {"2N3904", 0.001f}};
constexpr Transistor pnpRows[3] = {{"MPSA56", 0.01f}, {"2N5087", 0.001f}, {"2N3906", 0.001f}};

} // namespace

std::optional<std::string_view> supplyRefusal(float volts, bool isPnp) {
    if (!isPnp) {
        if (volts < 0) {
            return " NPN design requires +Vcc supply.          ";
        }
        if (volts < 3) {
            return " Should not less then 3 volts.            ";
        }
        if (volts > 40) {
            return " Must be 40 volts or less for this design.";
        }
        return std::nullopt;
    }
    if (volts > 0) {
        return " PNP design requires -Vcc supply.          ";
    }
    if (volts > -3) {
        return " Supply shouldn't be more then -3 volts.   ";
    }
    if (volts < -80) {
        return " Must be -80 volts or more for this design.";
    }
    return std::nullopt;
}

// The lower limit is the single nearest to 0.001, compared with the stored single, so that an
// answer of 0.001 is accepted.
std::optional<std::string_view> frequencyRefusal(float hertz) {
    if (hertz < 0) {
        return " Frequency must be positive.          ";
    }
    if (hertz == 0) {
        return " Frequeny must be greater then zero.";
    }
    if (hertz < 0.001f) {
        return " Beyond design range.                    ";
    }
    if (hertz > 112000000.0f) {
        return " Beyond design range.                    ";
    }
    return std::nullopt;
}

Transistor transistorFor(float supplyVolts, bool isPnp) {
    const Transistor(&rows)[3] = isPnp ? pnpRows : npnRows;
    const float v = std::fabs(supplyVolts);
    return !(v > 3.0f) ? rows[0] : !(v > 15.0f) ? rows[1] : rows[2];
}

float timingCapacitorFor(float frequencyHz) {
    for (const Band& band : bands) {
        if (!(frequencyHz > band.upperEdge)) {
            return band.capacitor;
        }
    }
    return topCapacitor;
}

int toleranceClassFor(float tolerancePercent) {
    if (tolerancePercent == 5.0f) {
        return 5;
    }
    if (tolerancePercent == 10.0f) {
        return 10;
    }
    return 1; // exactly 1, and every other value
}

std::string toleranceClassText(float tolerancePercent) {
    return std::to_string(toleranceClassFor(tolerancePercent)) + " %";
}

std::string_view tableFileFor(float tolerancePercent) {
    switch (toleranceClassFor(tolerancePercent)) {
    case 5:
        return "C:\\MOLVERAN\\5RESARY.DAT";
    case 10:
        return "C:\\MOLVERAN\\10RESARY.DAT";
    default:
        return "C:\\MOLVERAN\\1RESARY.DAT";
    }
}

float baseResistorExactFor(float timingCapacitor, float frequencyHz) {
    // The product of two singles is exact in double and is not narrowed.
    const double product = static_cast<double>(timingCapacitor) * frequencyHz;
    return static_cast<float>(timingConstant / product);
}

float collectorResistorExactFor(float supplyVolts, float collectorCurrent) {
    return static_cast<float>(static_cast<double>(std::fabs(supplyVolts)) / collectorCurrent);
}

} // namespace molveran
