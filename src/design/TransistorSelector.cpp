#include "design/TransistorSelector.h"

#include <cmath>

namespace molveran {

namespace {

struct Row {
    const char* part;
    float current; // amperes, the single nearest to the decimal value
};

// The rows of one design type: V <= 3, 3 < V <= 15, V > 15.
void applyRows(DesignRecord& record, const Row (&rows)[3]) {
    float v = std::fabs(record.supplyVolts);
    const Row& row = !(v > 3.0f) ? rows[0] : !(v > 15.0f) ? rows[1] : rows[2];
    record.transistorPart = row.part;
    record.collectorCurrent = row.current;
}

constexpr Row npnRows[3] = {{"2N918", 0.003f}, {"2N5089", 0.001f}, {"2N3904", 0.001f}};
constexpr Row pnpRows[3] = {{"MPSA56", 0.01f}, {"2N5087", 0.001f}, {"2N3906", 0.001f}};

} // namespace

void TransistorSelector::selectNpnTransistor(DesignRecord& record) const {
    // isPnp stays as the reset left it: false.
    applyRows(record, npnRows);
}

void TransistorSelector::selectPnpTransistor(DesignRecord& record) const {
    applyRows(record, pnpRows);
    record.isPnp = true;
}

} // namespace molveran
