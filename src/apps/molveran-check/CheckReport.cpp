#include "CheckReport.h"

#include "platform/Utf8.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace molveran {

namespace {

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

double ratio(const DesignRecord& d) {
    return static_cast<double>(d.baseResistor) / static_cast<double>(d.collectorResistor);
}

double signedSupply(const DesignRecord& d) {
    return static_cast<double>(d.supplyVolts); // as entered: negative for a PNP design
}

std::string orDash(const std::optional<double>& value, const char* pattern, const char* unit) {
    return value ? format(pattern, *value) + unit : std::string("-");
}

std::string swingText(double volts) {
    return volts < 1e-3 ? std::string("< 1 mV") : format("%.3g", volts) + " V";
}

std::string padded(std::string text, std::size_t width) {
    // Pads by characters, not bytes: the only characters beyond ASCII here are two bytes long
    // (Ω, µ).
    std::size_t characters = 0;
    for (unsigned char c : text) {
        characters += (c & 0xC0) != 0x80;
    }
    if (characters < width) {
        text.append(width - characters, ' ');
    }
    return text;
}

std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

std::string jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    return format("%.7g", value);
}

std::string jsonNumber(const std::optional<double>& value) {
    return value ? jsonNumber(*value) : std::string("null");
}

std::string jsonOutput(const OutputFigures& f) {
    return "{\"frequency_Hz\": " + jsonNumber(f.frequency) +
           ", \"duty_percent\": " + jsonNumber(f.duty) + ", \"swing_V\": " + jsonNumber(f.swing) +
           "}";
}

} // namespace

std::string reportText(const CheckReport& r) {
    const DesignRecord& d = r.design;
    const Oscillation& o = r.oscillation;
    std::ostringstream out;
    out << (d.isPnp ? "PNP" : "NPN") << " design, " << format("%g", signedSupply(d)) << " V, "
        << frequencyText(d.frequencyHz) << ", " << format("%g", d.tolerancePercent)
        << " % (answers";
    for (const std::string& a : r.answers) {
        out << " \"" << shownSafely(a) << "\"";
    }
    out << ")\n\nParts list, as the program shows it:\n";
    for (const std::string& line : r.partsList) {
        out << "  " << line << "\n";
    }
    out << "\n"
        << padded("R2/R1", 34) << format("%.3g", ratio(d)) << "\n"
        << padded("Frequency by the design rule", 34) << frequencyText(r.ruleHertz)
        << "  (0.714 / (R2 C1) with the rounded values)\n\n"
        << padded("Simulated with ngspice", 34) << padded("Out #1", 14) << "Out #2\n"
        << padded("  frequency", 34)
        << padded(o.out1.frequency ? frequencyText(*o.out1.frequency) : "-", 14)
        << (o.out2.frequency ? frequencyText(*o.out2.frequency) : "-") << "\n"
        << padded("  duty cycle (away from ground)", 34)
        << padded(orDash(o.out1.duty, "%.1f", " %"), 14) << orDash(o.out2.duty, "%.1f", " %")
        << "\n"
        << padded("  swing, peak to peak", 34) << padded(swingText(o.out1.swing), 14)
        << swingText(o.out2.swing) << "\n\n"
        << "Verdict: " << r.verdict.summary << ".\n"
        << "Why: " << r.verdict.reason << ".\n";
    if (r.plotFile) {
        out << "Plot: " << *r.plotFile << "\n";
    }
    return out.str();
}

std::string reportJson(const CheckReport& r) {
    const DesignRecord& d = r.design;
    const Oscillation& o = r.oscillation;
    std::ostringstream out;
    out << "{\n  \"answers\": [";
    for (std::size_t i = 0; i < r.answers.size(); ++i) {
        out << (i ? ", " : "") << jsonString(r.answers[i]);
    }
    out << "],\n  \"design\": {\"type\": " << jsonString(d.isPnp ? "PNP" : "NPN")
        << ", \"supply_V\": " << jsonNumber(signedSupply(d))
        << ", \"frequency_Hz\": " << jsonNumber(d.frequencyHz)
        << ", \"tolerance_percent\": " << jsonNumber(d.tolerancePercent)
        << ", \"transistor\": " << jsonString(d.transistorPart)
        << ", \"collector_current_A\": " << jsonNumber(d.collectorCurrent)
        << ", \"R1_R4_ohm\": " << jsonNumber(d.collectorResistor)
        << ", \"R2_R3_ohm\": " << jsonNumber(d.baseResistor)
        << ", \"C1_C2_F\": " << jsonNumber(d.timingCapacitor) << "},\n  \"parts_list\": [";
    for (std::size_t i = 0; i < r.partsList.size(); ++i) {
        out << (i ? ", " : "") << jsonString(r.partsList[i]);
    }
    out << "],\n  \"R2_over_R1\": " << jsonNumber(ratio(d))
        << ",\n  \"rule_frequency_Hz\": " << jsonNumber(r.ruleHertz)
        << ",\n  \"out1\": " << jsonOutput(o.out1) << ",\n  \"out2\": " << jsonOutput(o.out2)
        << ",\n  \"netlist_measurements\": {";
    bool first = true;
    for (const auto& [name, value] : r.netlistMeasurements) {
        out << (first ? "" : ", ") << jsonString(name) << ": " << jsonNumber(value);
        first = false;
    }
    // A run that did not finish has no class of its own behaviour.
    const bool unfinished = r.verdict.kind == Verdict::Kind::DidNotFinish;
    out << "},\n  \"class\": "
        << jsonString(unfinished ? verdictName(r.verdict.kind) : behaviourName(o.behaviour))
        << ",\n  \"period_spread\": " << jsonNumber(o.spread)
        << ",\n  \"verdict\": " << jsonString(verdictName(r.verdict.kind))
        << ",\n  \"deviation_percent\": " << jsonNumber(r.verdict.deviationPercent)
        << ",\n  \"summary\": " << jsonString(r.verdict.summary)
        << ",\n  \"reason\": " << jsonString(r.verdict.reason)
        << ",\n  \"exit_status\": " << r.verdict.exitStatus()
        << ",\n  \"plot\": " << (r.plotFile ? jsonString(*r.plotFile) : std::string("null"))
        << ",\n  \"log\": " << (r.logFile ? jsonString(*r.logFile) : std::string("null"))
        << "\n}\n";
    return out.str();
}

} // namespace molveran
