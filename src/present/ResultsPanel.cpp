#include "present/ResultsPanel.h"

#include "screen/TitleBar.h"

#include <cmath>
#include <string>
#include <utility>

namespace molveran {

namespace {

constexpr int yellow = 14;
constexpr std::uint8_t ohmSign = 234;

constexpr std::string_view repeatPrompt = "Do you wish to do another Y/N ";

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

} // namespace

ResultsPanel::ResultsPanel(TextScreen& screen, GraphicsCanvas& canvas)
    : screen_(screen), canvas_(canvas) {}

void ResultsPanel::showPartsList(const DesignRecord& record) {
    canvas_.setForegroundColor(yellow);
    screen_.printAt(1, 1, titleBar);

    screen_.printAt(15, 3, "Q1");
    screen_.printAt(15, 11, record.transistorPart);
    screen_.printAt(16, 3, "Q2");
    screen_.printAt(16, 11, record.transistorPart);

    const Scaled collector = scaleResistor(record.collectorResistor);
    printResistorPair(collector.value, collector.unit, 17, "R1", 20, "R4");

    const Scaled base = scaleResistor(record.baseResistor);
    printResistorPair(base.value, base.unit, 18, "R2", 19, "R3");

    const Scaled capacitor = scaleCapacitor(record.timingCapacitor);
    for (auto [row, label] : {std::pair{21, "C1"}, std::pair{22, "C2"}}) {
        screen_.printAt(row, 3, label);
        screen_.moveCursor(row, 10);
        screen_.printNumber(capacitor.value);
        screen_.printText(capacitor.unit, true);
    }

    screen_.printAt(23, 3, record.isPnp ? "-Vcc" : "Vcc");
    screen_.moveCursor(23, 10);
    // The sign of a PNP supply stands before the number's own sign position.
    if (record.isPnp) {
        screen_.printText("-", false);
    }
    screen_.printNumber(std::fabs(record.supplyVolts));
    screen_.printText("Volts", true);

    const Scaled frequency = scaleFrequency(record.frequencyHz);
    screen_.printAt(24, 3, "Freq");
    screen_.moveCursor(24, 10);
    screen_.printNumber(frequency.value);
    screen_.printText(frequency.unit, true);

    screen_.printAt(28, 25, repeatPrompt);
    waitForAnswer();
}

void ResultsPanel::printResistorPair(float ohms, std::string_view unit, int firstRow,
                                     const char* firstLabel, int secondRow,
                                     const char* secondLabel) {
    for (auto [row, label] : {std::pair{firstRow, firstLabel}, std::pair{secondRow, secondLabel}}) {
        screen_.printAt(row, 3, label);
        screen_.moveCursor(row, 10);
        screen_.printNumber(ohms);
        screen_.printText(unit, false);
        screen_.printText(screen_.repeatChar(1, ohmSign), true);
    }
}

void ResultsPanel::waitForAnswer() {
    // Keys typed ahead are examined in order; anything but Y or N is dropped without a sound.
    // Between polls the loop waits in the host for the next key instead of spinning. Break is
    // handled by the key polling itself, as at a line prompt.
    for (;;) {
        std::string key = screen_.pollKey();
        if (key.empty()) {
            screen_.waitForKeyPress();
            continue;
        }
        std::string answer = screen_.leftChars(TextScreen::upperCase(key), 1);
        if (answer == "Y") {
            return;
        }
        if (answer == "N") {
            screen_.endProgram();
        }
    }
}

} // namespace molveran
