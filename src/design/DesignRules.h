#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// The rules of the design as functions of values, in the one place that the form, the
// computation and every tool call. Every argument is a stored single-precision value.

// The first supply test that holds for the design type, as the message the form shows over
// the question; nullopt when the supply is accepted (3 to 40 V for NPN, -80 to -3 V for PNP).
std::optional<std::string_view> supplyRefusal(float volts, bool isPnp);

// The first frequency test that holds, as the form's message; nullopt when the frequency is
// accepted (0.001 Hz to 112 MHz).
std::optional<std::string_view> frequencyRefusal(float hertz);

// The transistor for Q1 and Q2 and its collector current, by the magnitude of the supply:
// up to 3 V, up to 15 V, above.
struct Transistor {
    const char* part;
    float collectorCurrent; // amperes
};
Transistor transistorFor(float supplyVolts, bool isPnp);

// The timing capacitor C1 = C2 of the frequency band, in farads. Each band includes its upper
// edge.
float timingCapacitorFor(float frequencyHz);

// The tolerance class of the answer, by exact equality: 5 and 10 are their own, every other
// value (1, the empty answer's 0, 7, -10) is the 1 % class.
int toleranceClassFor(float tolerancePercent);

// The class as the program says it around its screen and in its tools: "1 %", "5 %", "10 %".
// What was typed is not a class: 7 was designed as 1 %, and says so.
std::string toleranceClassText(float tolerancePercent);

// The standard-value table of the tolerance class.
std::string_view tableFileFor(float tolerancePercent);

// R2 = R3 before rounding: the timing constant (the single nearest 5/7) over the product of
// capacitor and frequency, the product exact in double, the quotient rounded once.
float baseResistorExactFor(float timingCapacitor, float frequencyHz);

// R1 = R4 before rounding: the magnitude of the supply over the collector current.
float collectorResistorExactFor(float supplyVolts, float collectorCurrent);

} // namespace molveran
