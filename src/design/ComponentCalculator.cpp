#include "design/ComponentCalculator.h"

#include <cmath>

namespace molveran {

namespace {

// The single nearest to 5/7 (bits 0x3F36DB6E).
constexpr float timingConstant = 0x1.6db6dcp-1f;

struct Band {
    float upperEdge; // hertz, included in the band
    float capacitor; // farads
};

constexpr Band bands[] = {
    {1.0f, 1e-4f},      {100.0f, 1e-6f},      {10000.0f, 1e-7f},
    {100000.0f, 1e-9f}, {1000000.0f, 1e-10f}, {10000000.0f, 1e-11f},
};
constexpr float topCapacitor = 5e-12f; // above the last edge

float timingCapacitorFor(float frequencyHz) {
    for (const Band& band : bands) {
        if (!(frequencyHz > band.upperEdge)) {
            return band.capacitor;
        }
    }
    return topCapacitor;
}

std::string_view tableFileFor(float tolerancePercent) {
    if (tolerancePercent == 5.0f) {
        return "C:\\MOLVERAN\\5RESARY.DAT";
    }
    if (tolerancePercent == 10.0f) {
        return "C:\\MOLVERAN\\10RESARY.DAT";
    }
    return "C:\\MOLVERAN\\1RESARY.DAT"; // exactly 1, and every other value
}

} // namespace

ComponentCalculator::ComponentCalculator(TextScreen& screen, StandardValueTable& table)
    : screen_(screen), table_(table) {}

void ComponentCalculator::computeComponents(DesignRecord& record) {
    if (record.startOver) {
        return;
    }
    screen_.clearScreen();
    screen_.moveCursor(12, 32);
    screen_.printText("COMPUTING VALUES", true);

    record.timingCapacitor = timingCapacitorFor(record.frequencyHz);
    record.supplyVolts = std::fabs(record.supplyVolts);

    // The product of two singles is exact in double and is not narrowed; the quotient is
    // rounded to single precision once, when it is stored.
    double product = static_cast<double>(record.timingCapacitor) * record.frequencyHz;
    record.baseResistorExact = static_cast<float>(timingConstant / product);
    record.collectorResistorExact =
        static_cast<float>(static_cast<double>(record.supplyVolts) / record.collectorCurrent);

    table_.roundToStandardValues(tableFileFor(record.tolerancePercent), record);
}

} // namespace molveran
