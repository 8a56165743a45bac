#include "netlist/NetlistWriter.h"

#include "netlist/ModelCard.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace molveran {

namespace {

// The netlist's text, put together as a stream would put it, from strings and whole numbers:
// the page writes netlists too, and the C++ streams would be a fifth of its program.
struct NetlistText {
    std::string text;

    NetlistText& operator<<(std::string_view piece) {
        text += piece;
        return *this;
    }
    NetlistText& operator<<(int number) {
        text += std::to_string(number);
        return *this;
    }
    std::string str() { return std::move(text); }
};

// A computed quantity of the simulation (not a design value), to six significant digits.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

// The same text as the standard library's shortest form (std::to_chars without a format):
// the fewest significant digits that read back as the value, the nearest such digits to it,
// written plainly or in scientific form, whichever is shorter (plainly on a tie). Made with
// printf and strtof from the C library because to_chars for floating point needs the
// mathematics library, which the terminal program would otherwise load at every start for
// this alone (the netlist is written there for the verdict of each design).
std::string NetlistWriter::exact(float value) {
    if (value != value) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (value == std::numeric_limits<float>::infinity()) {
        return "inf";
    }
    if (value == -std::numeric_limits<float>::infinity()) {
        return "-inf";
    }
    if (value == 0.0f) {
        return std::signbit(value) ? "-0" : "0";
    }
    // The significant digits and the decimal exponent of the first of them: printf rounds the
    // value's exact expansion to nearest, so the first precision at which those digits read
    // back is the shortest. At a power of two the gap below the value is half the gap above,
    // and there the digits one step up may read back where the nearest do not.
    const float magnitude = std::fabs(value);
    std::string digits;
    int exponent = 0;
    for (int precision = 0; precision <= 8 && digits.empty(); ++precision) {
        char text[32];
        std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(magnitude));
        char* e = std::strchr(text, 'e');
        const int nearestExponent = static_cast<int>(std::strtol(e + 1, nullptr, 10));
        std::string nearest;
        for (const char* c = text; c != e; ++c) {
            if (*c != '.') {
                nearest += *c;
            }
        }
        auto readsBack = [&](const std::string& d, int x) {
            char candidate[40];
            std::snprintf(candidate, sizeof candidate, "%c.%se%d", d[0], d.c_str() + 1, x);
            return std::strtof(candidate, nullptr) == magnitude;
        };
        if (readsBack(nearest, nearestExponent)) {
            digits = nearest;
            exponent = nearestExponent;
            break;
        }
        // One step up in the last digit (a carry may add a digit: 9.99 to 10.0).
        std::string up = nearest;
        int i = static_cast<int>(up.size()) - 1;
        while (i >= 0 && up[static_cast<std::size_t>(i)] == '9') {
            up[static_cast<std::size_t>(i--)] = '0';
        }
        int upExponent = nearestExponent;
        if (i < 0) {
            up = "1" + up.substr(0, up.size() - 1);
            ++upExponent;
        } else {
            ++up[static_cast<std::size_t>(i)];
        }
        if (readsBack(up, upExponent)) {
            digits = up;
            exponent = upExponent;
        }
    }
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    const int count = static_cast<int>(digits.size());
    // Plainly: digits with the point inside them, zeros after them, or "0." and zeros before.
    std::string plain;
    if (exponent >= count - 1) {
        // A whole number: its own digits where they are as many as the shortest digits and
        // their zeros (the same length, and nearer), else those.
        char whole[48];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(magnitude));
        plain = whole;
        if (plain.size() != static_cast<std::size_t>(exponent) + 1) {
            plain = digits + std::string(static_cast<std::size_t>(exponent - (count - 1)), '0');
        }
    } else if (exponent >= 0) {
        plain = digits.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                digits.substr(static_cast<std::size_t>(exponent) + 1);
    } else {
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // In scientific form: d[.ddd]e±XX, the exponent in two digits at least.
    std::string scientific = digits.substr(0, 1);
    if (count > 1) {
        scientific += "." + digits.substr(1);
    }
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += power;
    const std::string sign = value < 0 ? "-" : "";
    return sign + (scientific.size() < plain.size() ? scientific : plain);
}

NetlistWriter::PartValues NetlistWriter::nominal(const DesignRecord& record) {
    const std::string model = ModelCard::modelName(record.transistorPart);
    return PartValues{record.collectorResistor,
                      record.baseResistor,
                      record.baseResistor,
                      record.collectorResistor,
                      record.timingCapacitor,
                      record.timingCapacitor,
                      model,
                      model};
}

std::string NetlistWriter::write(const DesignRecord& record, std::string_view modelCard,
                                 std::string_view caption) const {
    return write(record, modelCard, caption, nominal(record));
}

std::string NetlistWriter::write(const DesignRecord& record, std::string_view modelCard,
                                 std::string_view caption, const PartValues& parts) const {
    const bool pnp = record.isPnp;
    const std::string type = pnp ? "PNP" : "NPN";
    const float supply = record.supplyVolts; // as entered: negative for PNP
    const std::string rc = exact(record.collectorResistor);
    const std::string rb = exact(record.baseResistor);
    const std::string c = exact(record.timingCapacitor);

    const double frequency = record.frequencyHz;
    const double period = 1.0 / frequency;
    const double step = period / stepsPerPeriod;
    const std::string half = number(static_cast<double>(supply) / 2);
    // Q2 turns on where Out #1 leaves the supply for ground: a fall for NPN, a rise for PNP.
    const std::string turnOn = pnp ? "RISE" : "FALL";
    const int first = settlingPeriods + 1;
    const int last = first + measuredPeriods;

    NetlistText out;
    out << "* Astable multivibrator: " << type << " design, supply " << exact(supply) << " V, "
        << exact(record.frequencyHz) << " Hz\n";
    if (!caption.empty()) {
        out << "* " << caption << "\n";
    }
    out << "*\n"
        << "* Q1, Q2  " << record.transistorPart << ", collector current "
        << exact(record.collectorCurrent) << " A\n"
        << "* R1, R4  " << rc << " ohm, collector resistors\n"
        << "* R2, R3  " << rb << " ohm, base (timing) resistors\n"
        << "* C1, C2  " << c << " F, timing capacitors\n"
        << "* Out #2 is the collector of Q1, Out #1 the collector of Q2.\n"
        << "VCC vcc 0 DC " << exact(supply) << "\n"
        << "R1 vcc out2 " << exact(parts.r1) << "\n"
        << "R2 vcc base2 " << exact(parts.r2) << "\n"
        << "R3 vcc base1 " << exact(parts.r3) << "\n"
        << "R4 vcc out1 " << exact(parts.r4) << "\n"
        << "C1 out2 base2 " << exact(parts.c1) << "\n"
        << "C2 out1 base1 " << exact(parts.c2) << "\n"
        << "Q1 out2 base1 0 " << parts.q1Model << "\n"
        << "Q2 out1 base2 0 " << parts.q2Model << "\n";
    out << modelCard;
    if (!modelCard.empty() && modelCard.back() != '\n') {
        out << "\n";
    }
    out << "*\n"
        << "* " << periods << " periods of the designed frequency. Q1's base is held at ground\n"
        << "* while the starting point is found, so Q1 starts off and Q2 on: two equal halves\n"
        << "* could otherwise start alike and stay balanced.\n"
        << ".ic v(base1)=0\n"
        << "* Gear integration with a tighter tolerance: with the default trapezoidal rule and\n"
        << "* tolerance, single wrong points at the switching edges count as extra edges.\n"
        << ".options method=gear reltol=1e-4\n"
        << "* Only the four node voltages that the measurements and a plot need are kept.\n"
        << ".save v(out1) v(out2) v(base1) v(base2)\n"
        << ".tran " << number(step) << " " << number(periods * period) << " 0 " << number(step)
        << "\n"
        << "*\n"
        << "* Measurements at Out #1. Q2 turns on where Out #1 crosses half the supply towards\n"
        << "* ground, and turns off where Out #2 does (Q1 turning on). Those edges are sharp; a\n"
        << "* collector returns to the supply slowly, as its resistor recharges the timing\n"
        << "* capacitor, so the returns are not timed.\n"
        << "*   frequency   in Hz, over " << measuredPeriods << " periods after " << settlingPeriods
        << " left to settle\n"
        << "*   duty_cycle  percent of a period with Out #1 away from ground (Q2 off)\n"
        << "*   swing       peak-to-peak volts at Out #1 over the last " << measuredPeriods
        << " periods,\n"
        << "*               near 0 when the circuit does not oscillate\n"
        << ".meas tran q2on_first WHEN v(out1)=" << half << " " << turnOn << "=" << first << "\n"
        << ".meas tran q2on_last WHEN v(out1)=" << half << " " << turnOn << "=" << last << "\n"
        << ".meas tran q2off_last WHEN v(out2)=" << half << " " << turnOn << "=" << last << "\n"
        << ".meas tran frequency PARAM='" << measuredPeriods << "/(q2on_last-q2on_first)'\n"
        << ".meas tran duty_cycle PARAM='100*" << measuredPeriods
        << "*(q2on_last-q2off_last)/(q2on_last-q2on_first)'\n"
        << ".meas tran swing PP v(out1) FROM=" << number((periods - measuredPeriods) * period)
        << " TO=" << number(periods * period) << "\n"
        << ".end\n";
    return out.str();
}

} // namespace molveran
