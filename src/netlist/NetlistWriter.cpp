#include "netlist/NetlistWriter.h"

#include "netlist/ModelCard.h"

#include <charconv>
#include <cstdio>
#include <sstream>
#include <system_error>

namespace molveran {

namespace {

// A computed quantity of the simulation (not a design value), to six significant digits.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

} // namespace

std::string NetlistWriter::exact(float value) {
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof text, value);
    if (error != std::errc{}) {
        return "0";
    }
    return std::string(text, end);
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

    std::ostringstream out;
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
