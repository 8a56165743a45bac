/*
 * Feeds supply voltages to the NPN and PNP selections and checks the part and collector current
 * written into the returned record. The first test walks the limits of the voltage bands, and the
 * second compares the whole record to show that nothing else changes. Both go through one helper
 * that turns the design type into the matching call.
 */
#include "design/TransistorSelector.h"

#include "RecordFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace molveran {
namespace {

using test::markedRecord;
using test::recordFields;

enum class Design { Npn, Pnp };

// The stored currents, written as the exact value of the single nearest to each decimal.
constexpr double amps0003 = 0.0030000000260770320892333984375;
constexpr double amps0001 = 0.001000000047497451305389404296875;
constexpr double amps001 = 0.00999999977648258209228515625;

// The current is a double so that it can hold the exact decimal expansion of the stored single.
struct Case {
    Design design;
    float supplyVolts;
    const char* part;
    double current;
};

float above(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}
float below(float v) {
    return std::nextafter(v, -std::numeric_limits<float>::infinity());
}

// Each call uses a new selector, so no result can depend on an earlier selection.
DesignRecord select(Design design, const DesignRecord& record) {
    const TransistorSelector selector;
    return design == Design::Npn ? selector.selectNpnTransistor(record)
                                 : selector.selectPnpTransistor(record);
}

TEST(TransistorSelector, PicksThePartAndCurrentByTheMagnitudeOfTheSupply) {
    // Exactly 3 volts has a part of its own, and 3.0000002f, the next single, already falls in the
    // middle band. That band includes 15 itself; one step further in magnitude gives the third
    // part.
    const Case cases[] = {
        {Design::Npn, 3.0f, "2N918", amps0003},
        {Design::Npn, 3.0000002f, "2N5089", amps0001},
        {Design::Npn, 9.0f, "2N5089", amps0001},
        {Design::Npn, 15.0f, "2N5089", amps0001},
        {Design::Npn, above(15.0f), "2N3904", amps0001},
        {Design::Npn, 15.5f, "2N3904", amps0001},
        {Design::Npn, 40.0f, "2N3904", amps0001},
        {Design::Pnp, -3.0f, "MPSA56", amps001},
        {Design::Pnp, -3.0000002f, "2N5087", amps0001},
        {Design::Pnp, -12.0f, "2N5087", amps0001},
        {Design::Pnp, -15.0f, "2N5087", amps0001},
        {Design::Pnp, below(-15.0f), "2N3906", amps0001},
        {Design::Pnp, -15.5f, "2N3906", amps0001},
        {Design::Pnp, -80.0f, "2N3906", amps0001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.design == Design::Npn ? "NPN " : "PNP ") +
                     std::to_string(c.supplyVolts));
        // Only the supply is set, so the choice rests on it and on which selection is called.
        DesignRecord record;
        record.supplyVolts = c.supplyVolts;
        record = select(c.design, record);
        EXPECT_EQ(record.transistorPart, c.part);
        // Widening a single to double is exact, so equality here means the very same single.
        EXPECT_EQ(static_cast<double>(record.collectorCurrent), c.current);
    }
}

// The design type is the form's answer: neither selection writes it.
TEST(TransistorSelector, WritesOnlyThePartAndTheCurrent) {
    for (Design design : {Design::Npn, Design::Pnp}) {
        // Both starting values are tried, since a selection that wrote the flag would go unnoticed
        // when it already held that value.
        for (bool wasPnp : {false, true}) {
            DesignRecord record = markedRecord();
            record.supplyVolts = design == Design::Npn ? 12.0f : -12.0f;
            record.isPnp = wasPnp;
            // Copied after the supply and the flag are set, so just the two written fields differ
            // from the input.
            DesignRecord expected = record;
            expected.transistorPart = design == Design::Npn ? "2N5089" : "2N5087";
            expected.collectorCurrent = 0.001f;
            EXPECT_EQ(recordFields(select(design, record)), recordFields(expected));
        }
    }
}

} // namespace
} // namespace molveran
