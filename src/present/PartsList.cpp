#include "present/PartsList.h"

#include "platform/Cp437.h"
#include "screen/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace molveran {

namespace {

constexpr int partColumn = 11;
constexpr int numberColumn = 10;

constexpr char ohmSign = '\xEA'; // code 234

// The scale factors. Kilo and mega are single-precision constants, so the single nearest 0.001
// is slightly more than 0.001 and 8200 ohms shows as 8.200001 K. Pico and micro are exact
// doubles.
constexpr float kiloFactor = 0.001f;
constexpr float megaFactor = 0.000001f;
constexpr double picoFactor = 1e12;
constexpr double microFactor = 1e6;

constexpr float kiloFrom = 999.0f;
constexpr float kiloTo = 999999.0f;
constexpr float megaBelow = 22100000.0f;
constexpr float picoUpTo = 9e-9f;
constexpr float kiloHertzFrom = 1000.0f;
constexpr float megaHertzFrom = 1000000.0f;

// Every product of a single-precision value and one of the factors is exact in double
// precision; rounding it once to single gives the shown value.
float scaled(float value, double factor) {
    return static_cast<float>(static_cast<double>(value) * factor);
}

// A value in the unit it is shown in.
struct Scaled {
    float value;
    std::string_view unit;
};

Scaled scaleResistor(float ohms) {
    if (ohms < kiloFrom) {
        return {ohms, ""};
    }
    if (ohms <= kiloTo) {
        return {scaled(ohms, kiloFactor), "K"};
    }
    if (ohms < megaBelow) {
        return {scaled(ohms, megaFactor), "M"};
    }
    return {ohms, ""};
}

Scaled scaleCapacitor(float farads) {
    if (farads <= picoUpTo) {
        return {scaled(farads, picoFactor), "pf"};
    }
    return {scaled(farads, microFactor), "uf"};
}

Scaled scaleFrequency(float hertz) {
    if (hertz < kiloHertzFrom) {
        return {hertz, "Hz"};
    }
    if (hertz < megaHertzFrom) {
        return {scaled(hertz, kiloFactor), "kHz"};
    }
    return {scaled(hertz, megaFactor), "MHz"};
}

// A number as printed, with the blank after it, then its unit.
std::string numberText(Scaled s) {
    return formatNumber(s.value) + " " + std::string(s.unit);
}

} // namespace

std::vector<PartsListLine> partsList(const DesignRecord& design) {
    const std::string collector = numberText(scaleResistor(design.collectorResistor)) + ohmSign;
    const std::string base = numberText(scaleResistor(design.baseResistor)) + ohmSign;
    const std::string capacitor = numberText(scaleCapacitor(design.timingCapacitor));
    // The sign of a PNP supply stands before the number's own sign position.
    const std::string supply =
        (design.isPnp ? "-" : "") + numberText({std::fabs(design.supplyVolts), "Volts"});
    const std::string frequency = numberText(scaleFrequency(design.frequencyHz));
    return {
        {15, "Q1", partColumn, design.transistorPart},
        {16, "Q2", partColumn, design.transistorPart},
        {17, "R1", numberColumn, collector},
        {20, "R4", numberColumn, collector},
        {18, "R2", numberColumn, base},
        {19, "R3", numberColumn, base},
        {21, "C1", numberColumn, capacitor},
        {22, "C2", numberColumn, capacitor},
        {23, design.isPnp ? "-Vcc" : "Vcc", numberColumn, supply},
        {24, "Freq", numberColumn, frequency},
    };
}

std::vector<std::string> partsListText(const DesignRecord& design) {
    std::vector<PartsListLine> lines = partsList(design);
    std::stable_sort(lines.begin(), lines.end(),
                     [](const PartsListLine& a, const PartsListLine& b) { return a.row < b.row; });
    std::vector<std::string> texts;
    for (const PartsListLine& line : lines) {
        std::string cells = line.designator;
        cells.resize(static_cast<std::size_t>(line.valueColumn - PartsListLine::designatorColumn),
                     ' ');
        cells += line.value;
        cells.erase(cells.find_last_not_of(' ') + 1);
        std::string text;
        for (char c : cells) {
            text += utf8(cp437ToUnicode(static_cast<std::uint8_t>(c)));
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

} // namespace molveran
