#pragma once

#include <string>

namespace molveran {

// The record that carries a design through a cycle: the answers of the form, the transistor it
// chose, and what the computation made of them. Every number is single precision: a value is
// rounded when it is stored, and every later test compares the stored value. No field changes
// its meaning on the way: the supply stays signed as entered, and the parts list scales its
// values for display in locals of its own.
struct DesignRecord {
    float supplyVolts = 0;            // volts, as entered: negative for a PNP design
    float frequencyHz = 0;            // hertz
    float tolerancePercent = 0;       // as typed
    float collectorCurrent = 0;       // amperes
    float timingCapacitor = 0;        // farads, C1 = C2
    float baseResistorExact = 0;      // ohms, R2 = R3 before rounding
    float collectorResistorExact = 0; // ohms, R1 = R4 before rounding
    float baseResistor = 0;           // ohms, R2 = R3 from the table
    float collectorResistor = 0;      // ohms, R1 = R4 from the table
    std::string transistorPart;       // Q1 and Q2
    bool isPnp = false;

    // Every number 0, the part number empty, the flag false. No stage keeps a file open
    // between calls, so there is nothing else to close.
    void resetRecord() { *this = DesignRecord{}; }
};

} // namespace molveran
