/*
 * Checks the arithmetic that turns a design's answers into a capacitor and two resistors, down to
 * the last bit of single precision. A record first goes through TransistorSelector, which supplies
 * the current that the collector resistor is worked out from, and then through
 * computeComponents(). The tests use marker tables in a temporary directory, where the rounded
 * value names the file read, except the last, which rounds against the installed tables.
 */
#include "design/ComponentCalculator.h"

#include "RecordFields.h"
#include "design/DesignRules.h"
#include "design/TransistorSelector.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace molveran {
namespace {

using test::TempDirectory;

// The next larger single, for stepping just past a band's edge or off an exact tolerance.
float above(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}
float single(std::uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// Each table file holds its own class number below a value far above every target, so the
// rounded resistors tell which file was read.
struct Calculator {
    // The directory comes first because the table takes its path. The files are written only in
    // the constructor body, after the table is built, so this relies on the table reading them no
    // earlier than the first computation.
    TempDirectory dir;
    StandardValueTable table{dir.path()};
    ComponentCalculator calculator{table};

    Calculator() {
        // Targets here stay near or below 7.14 megohms, far under the midpoint of about 5e11, so
        // the first value is the nearest.
        dir.writeTable("1RESARY.DAT", {1, 1e12});
        dir.writeTable("5RESARY.DAT", {5, 1e12});
        dir.writeTable("10RESARY.DAT", {10, 1e12});
    }

    // An accepted NPN design at 9 V, 1 % unless told otherwise.
    DesignRecord compute(float frequencyHz, float supplyVolts = 9.0f, float tolerance = 1.0f) {
        DesignRecord record;
        record.supplyVolts = supplyVolts;
        record.frequencyHz = frequencyHz;
        record.tolerancePercent = tolerance;
        // The sign of the supply gives the type, so -12 V goes to the PNP selector.
        // computeComponents() does not pick a transistor itself, so the selection has to come
        // first.
        record.isPnp = supplyVolts < 0;
        TransistorSelector selector;
        record = record.isPnp ? selector.selectPnpTransistor(record)
                              : selector.selectNpnTransistor(record);
        return calculator.computeComponents(record);
    }
};

TEST(ComponentCalculator, TimingCapacitorByFrequencyBand) {
    struct Case {
        float frequencyHz;
        float capacitor;
    };
    // Each band includes its upper edge; the next single above an edge is in the next band.
    const Case cases[] = {
        {0.001f, 1e-4f},          {1.0f, 1e-4f},          {above(1.0f), 1e-6f},
        {100.0f, 1e-6f},          {above(100.0f), 1e-7f}, {10000.0f, 1e-7f},
        {above(10000.0f), 1e-9f}, {100000.0f, 1e-9f},     {above(100000.0f), 1e-10f},
        {1e6f, 1e-10f},           {above(1e6f), 1e-11f},  {1e7f, 1e-11f},
        {above(1e7f), 5e-12f},    {112e6f, 5e-12f},
    };
    Calculator c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.frequencyHz);
        EXPECT_EQ(c.compute(k.frequencyHz).timingCapacitor, k.capacitor);
    }
    // The stored capacitors are the singles nearest to the decimal values.
    EXPECT_EQ(static_cast<double>(c.compute(1.0f).timingCapacitor),
              0.0000999999974737875163555145263671875);
    // Widening a single to double is exact, so the long decimals pin the stored bits.
    EXPECT_EQ(static_cast<double>(c.compute(112e6f).timingCapacitor),
              0.0000000000049999999800209860012500939774326980113983154296875);
}

TEST(ComponentCalculator, BaseResistorToTheLastPlace) {
    // timingConstant / (C x f): the product in double, the quotient rounded to single once.
    // `otherwise` is what a plausible slip gives, to show that the case pins the arithmetic.
    struct Case {
        float frequencyHz;
        std::uint32_t bits;
        std::uint32_t otherwise;
        const char* slip;
    };
    // The band edge shows in the resistor: at 10000 Hz 1e-7 F gives about 714 ohms, while one
    // single higher 1e-9 F gives about 71 kilohms.
    const Case cases[] = {
        {1.0f, 0x45DF36DC, 0x45DF36DB, "the single nearest to 0.7142857 as the constant"},
        {2.0f, 0x48AE62DC, 0x48AE62DB, "5/7 in double as the constant"},
        {3.0f, 0x486883D0, 0x486883CF, "the product rounded to single"},
        {0.001f, 0x4AD9FB92, 0, "largest, about 7.14 megohms"},
        {10000.0f, 0x44329249, 0, "smallest, about 714 ohms"},
        {above(10000.0f), 0x478B8249, 0, "about 71 kilohms"},
        {above(1.0f), 0x492E62DA, 0, "about 714 kilohms"},
        {1e7f, 0x45DF36DC, 0, "about 7.14 kilohms"},
        {112e6f, 0x449F7054, 0, "5e-12 F"},
    };
    Calculator c;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.frequencyHz) + ": " + k.slip);
        float r = c.compute(k.frequencyHz).baseResistorExact;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(r), k.bits) << r;
        // An otherwise of 0 names no slip and passes for these nonzero results.
        EXPECT_NE(std::bit_cast<std::uint32_t>(r), k.otherwise);
    }
    // Ties two of the bit patterns to readable ohms.
    EXPECT_NEAR(single(0x4AD9FB92), 7142857.0f, 1.0f);
    EXPECT_NEAR(single(0x44329249), 714.2857f, 0.001f);
}

TEST(ComponentCalculator, CollectorResistorFromTheSupplyMagnitude) {
    struct Case {
        float supplyVolts;
        std::uint32_t bits;
        const char* what;
    };
    // 0.001 A as a single is slightly above 0.001. Dividing 12 by it falls about 0.00057 short of
    // 12000, more than half the spacing of singles there (0.00049), so it rounds down; at 9 V the
    // shortfall of 0.00043 rounds back to 9000.
    const Case cases[] = {
        {-12.0f, 0x463B7FFF, "PNP -12 V: the single just below 12 000"},
        {9.0f, 0x460CA000, "NPN 9 V: exactly 9 000"},
        {3.0f, 0x447A0000, "NPN 3 V at 0.003 A: exactly 1 000"},
        {-3.0f, 0x43960000, "PNP -3 V at 0.01 A: exactly 300"},
        {40.0f, 0x471C4000, "NPN 40 V: 40 000"},
        {-80.0f, 0x479C4000, "PNP -80 V: 80 000"},
    };
    Calculator c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        DesignRecord record = c.compute(1000.0f, k.supplyVolts);
        // The supply stays as entered; the resistor is computed from its magnitude.
        EXPECT_EQ(record.supplyVolts, k.supplyVolts);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(record.collectorResistorExact), k.bits)
            << record.collectorResistorExact;
    }
    EXPECT_EQ(single(0x463B7FFF), std::nextafter(12000.0f, 0.0f));
}

TEST(ComponentCalculator, ToleranceChoosesTheTableByExactEquality) {
    struct Case {
        float tolerance;
        float tableClass;
    };
    // Only exactly 5 or 10 gets its own table; 0, a negative and the singles just above 5 and just
    // below 10 fall to the 1 % one.
    const Case cases[] = {
        {5, 5},    {10, 10}, {1, 1},  {0, 1},        {7, 1},
        {7.5f, 1}, {20, 1},  {-5, 1}, {above(5), 1}, {std::nextafter(10.0f, 0.0f), 1}};
    Calculator c;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tolerance);
        DesignRecord record = c.compute(1000.0f, 9.0f, k.tolerance);
        EXPECT_EQ(record.collectorResistor, k.tableClass);
        EXPECT_EQ(record.baseResistor, k.tableClass);
        // The answer is kept as entered even where the 1 % table was used.
        EXPECT_EQ(record.tolerancePercent, k.tolerance);
    }
}

TEST(ComponentCalculator, KeepsTheAnswersAndWritesOnlyTheDesign) {
    Calculator c;
    // Handed to computeComponents() directly, since compute() would build a record of its own.
    // With the fields marked, one that is overwritten by mistake shows in the comparison.
    const DesignRecord answers = test::markedRecord(); // -7.25 V, 0.5 A, 123.5 Hz, 5 %
    DesignRecord expected = answers;
    // 123.5 Hz lies in the band above 100 Hz and up to 10000 Hz.
    expected.timingCapacitor = 1e-7f;
    expected.baseResistorExact = baseResistorExactFor(1e-7f, 123.5f);
    // The magnitude 7.25 V over 0.5 A.
    expected.collectorResistorExact = 14.5f;
    expected.collectorResistor = 5; // the 5 % table's first value
    expected.baseResistor = 5;
    EXPECT_EQ(test::recordFields(c.calculator.computeComponents(answers)),
              test::recordFields(expected));
}

TEST(ComponentCalculator, RoundsAgainstTheInstalledTables) {
    struct Case {
        float supplyVolts;
        float frequencyHz;
        float tolerance;
        float collectorResistor;
        float baseResistor;
    };
    // 7142.857 ohms at 5 % is 342.857 above 6800 and 357.143 below 7500, so 6800 is nearer; the
    // tie at 300 ohms goes to the lower value, 270.
    const Case cases[] = {
        // 9 000 and 7 142.857 ohms.
        {9, 1000, 1, 9090, 7150},
        {9, 1000, 5, 9100, 6800},
        {9, 1000, 10, 8200, 6800},
        // 300 ohms is a 5 % value and halfway between the 10 % values 270 and 330.
        {-3, 1000, 5, 300, 6800},
        {-3, 1000, 10, 270, 6800},
        {-3, 1000, 1, 301, 7150},
        // The largest base resistor, about 7.14 megohms, and the smallest, about 714 ohms.
        {40, 0.001f, 1, 40200, 7150000},
        {40, 0.001f, 5, 39000, 6800000},
        {-80, 10000, 10, 82000, 680},
        {-80, 10000, 1, 80600, 715},
    };
    const StandardValueTable table(MOLVERAN_TEST_DATA_DIR);
    const ComponentCalculator calculator(table);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.supplyVolts) + " V, " + std::to_string(k.frequencyHz) +
                     " Hz, " + std::to_string(k.tolerance) + " %");
        DesignRecord record;
        record.supplyVolts = k.supplyVolts;
        record.frequencyHz = k.frequencyHz;
        record.tolerancePercent = k.tolerance;
        record.isPnp = k.supplyVolts < 0;
        TransistorSelector selector;
        record = record.isPnp ? selector.selectPnpTransistor(record)
                              : selector.selectNpnTransistor(record);
        const DesignRecord design = calculator.computeComponents(record);
        EXPECT_EQ(design.collectorResistor, k.collectorResistor);
        EXPECT_EQ(design.baseResistor, k.baseResistor);
    }
}

} // namespace
} // namespace molveran
