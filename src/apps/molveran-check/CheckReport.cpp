/*
 * Turns a filled CheckReport into its two printed forms, aligned text for a person and one JSON
 * object for scripts; nothing here simulates or judges. For the text, reportFindings and
 * reportConclusion build lines from the small formatting helpers, pad labels to fixed columns and
 * then break long lines through wrapped, so padding has to come before wrapping. reportJson reads
 * the same fields but goes through jsonString and jsonNumber, which handle escaping and figures
 * that are absent. The functions share no state and write nothing themselves: each returns a
 * string for the caller to print.
 */
#include "CheckReport.h"

#include "design/DesignRules.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace molveran {

namespace {

// The pattern must hold exactly one conversion, and it must take a double. A result beyond 63
// characters would be cut by snprintf, not overflow the buffer; the short patterns used here stay
// far below that.
std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// Both resistances become double before the division, so the fraction survives whatever the type
// of the fields: 10000 over 680 gives 14.7 in the report.
double ratio(const DesignRecord& d) {
    return static_cast<double>(d.baseResistor) / static_cast<double>(d.collectorResistor);
}

double signedSupply(const DesignRecord& d) {
    return static_cast<double>(d.supplyVolts); // as entered: negative for a PNP design
}

std::string orDash(const std::optional<double>& value, const char* pattern, const char* unit) {
    return value ? format(pattern, *value) + unit : std::string("-");
}

// Anything under a millivolt is shown as a bound, as its digits would say nothing about a real
// swing: 0.0004 gives "< 1 mV", 4.8567 gives "4.86 V".
std::string swingText(double volts) {
    return volts < 1e-3 ? std::string("< 1 mV") : format("%.3g", volts) + " V";
}

std::string padded(std::string text, std::size_t width) {
    // Pads by characters, not bytes: the only characters beyond ASCII here are two bytes long
    // (Ω, µ).
    std::size_t characters = 0;
    for (unsigned char c : text) {
        // In UTF-8 every byte after the first of a character has the top bits 10, so only first
        // bytes are counted. Ω is CE A9: CE counts, A9 does not, which makes one character.
        characters += (c & 0xC0) != 0x80;
    }
    // Text that already fills the width is returned whole, never cut, and then nothing separates
    // it from the next column. Labels must therefore stay shorter than their column.
    if (characters < width) {
        text.append(width - characters, ' ');
    }
    return text;
}

// Quotes the text as a JSON string. The loop variable is unsigned so that the bytes of characters
// beyond ASCII, 0x80 and up, do not compare as negative and land among the control characters;
// they pass through unchanged.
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

// JSON has no way to write infinity or NaN, so these become null and the object stays parseable.
// Other values keep seven significant digits: 440.123456 is written 440.1235.
std::string jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    return format("%.7g", value);
}

// A missing figure and one that is not finite look the same to a script: both are null.
std::string jsonNumber(const std::optional<double>& value) {
    return value ? jsonNumber(*value) : std::string("null");
}

std::string jsonOutput(const OutputFigures& f) {
    return "{\"frequency_Hz\": " + jsonNumber(f.frequency) +
           ", \"duty_percent\": " + jsonNumber(f.duty) + ", \"swing_V\": " + jsonNumber(f.swing) +
           "}";
}

} // namespace

// Fills each line greedily, word by word. Only the blank character separates words, so a line
// break inside the text would be counted as part of a word and upset the column count; callers
// pass one line at a time.
std::string wrapped(std::string_view text, int width, int indent) {
    if (width <= 0) {
        return std::string(text);
    }
    // Columns by characters, not bytes: the characters beyond ASCII here (Ω, µ) are one column
    // each.
    auto columns = [](std::string_view word) {
        int n = 0;
        for (unsigned char c : word) {
            n += (c & 0xC0) != 0x80;
        }
        return n;
    };
    // With a width of 20 the room is 19: at column 15, one blank and a word of three still fit
    // (19), a word of four starts a new line.
    const int room = width - 1; // the last column left free
    std::string out;
    int at = 0;          // the column the next character goes to
    bool onLine = false; // the line has a word already
    std::size_t start = 0;
    while (start < text.size()) {
        // The blanks before the next word are kept where the word stays on the line (the
        // columns of a table), dropped where the line breaks there.
        const std::size_t from = text.find_first_not_of(' ', start);
        // Only blanks are left, so they are dropped and no line ends in them.
        if (from == std::string_view::npos) {
            break;
        }
        const int blanks = static_cast<int>(from - start);
        std::size_t end = text.find(' ', from);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view word = text.substr(from, end - from);
        // The next search starts at the blank after this word, not beyond it, so that the whole
        // run of blanks is counted for the next round.
        start = end;
        const int size = columns(word);
        // Breaking only when the line has a word already keeps a word wider than the room from
        // leaving an empty line before it; it is put down as it is and runs over.
        if (onLine && at + blanks + size > room) {
            out += "\n" + std::string(static_cast<std::size_t>(indent), ' ');
            at = indent;
            onLine = false;
        }
        if (onLine || out.empty()) { // the text's own leading blanks are kept too
            out.append(static_cast<std::size_t>(blanks), ' ');
            at += blanks;
        }
        out += word;
        at += size;
        onLine = true;
    }
    return out;
}

std::string spreadText(const SpreadResult& s, const DesignRecord& d, int width) {
    std::ostringstream out;
    // Keeps the percentage from dividing by zero when there are no builds; the text still shows
    // the real count, "0 of 0 (0 %)".
    const int n = std::max(s.builds, 1);
    // Shares are taken of all builds, including those that did not finish: 180 of 200 gives "180
    // of 200 (90 %)".
    auto share = [&](int count) {
        return std::to_string(count) + " of " + std::to_string(s.builds) + " (" +
               format("%.0f", 100.0 * count / n) + " %)";
    };
    out << wrapped("Real parts: " + std::to_string(s.builds) + " builds (seed " +
                       std::to_string(s.settings.seed) + "), resistors within " +
                       format("%g", s.resistorTolerance) + " %, capacitors within " +
                       format("%g", s.settings.capacitorTolerance) + " %, the " + d.transistorPart +
                       "'s current gain " + format("%g", s.gain.low) + " to " +
                       format("%g", s.gain.high) + " (" + s.gain.source + ")",
                   width, 2)
        << "\n"
        << padded("  oscillate", 34) << share(s.oscillating) << "\n"
        << padded("  within 5 % of " + frequencyText(d.frequencyHz), 34) << share(s.within5) << "\n"
        << padded("  within 15 %", 34) << share(s.within15) << "\n";
    // The line needs all three figures, so it is left out as a whole when one is missing.
    if (s.low && s.high && s.median) {
        out << padded("  5th to 95th percentile", 34) << frequencyText(*s.low) << " to "
            << frequencyText(*s.high) << " (median " << frequencyText(*s.median) << ")\n";
    }
    // The indent equals the label's padding, so a continued line starts under the value, not under
    // the label.
    if (s.strongestPart) {
        out << wrapped(padded("  moves the frequency most", 34) + *s.strongestPart + ", by " +
                           format("%.1f", s.strongestShare) + " % (one standard deviation)",
                       width, 34)
            << "\n";
    }
    if (s.unfinished > 0) {
        out << padded("  did not finish", 34) << share(s.unfinished) << "\n";
    }
    // The blank line sets the block apart from whatever is printed next, a plot or the verdict.
    out << "\n";
    return out.str();
}

std::string reportFindings(const CheckReport& r, int width) {
    const DesignRecord& d = r.design;
    const Oscillation& o = r.oscillation;
    std::string heading = std::string(d.isPnp ? "PNP" : "NPN") + " design, " +
                          format("%g", signedSupply(d)) + " V, " + frequencyText(d.frequencyHz) +
                          ", " + toleranceClassText(d.tolerancePercent) + " (answers";
    // The answers are the user's own text, so they go through shownSafely before they reach a
    // terminal.
    for (const std::string& a : r.answers) {
        heading += " \"" + shownSafely(a) + "\"";
    }
    std::ostringstream out;
    out << wrapped(heading + ")", width, 2) << "\n\nParts list, as the program shows it:\n";
    for (const std::string& line : r.partsList) {
        out << "  " << line << "\n";
    }
    // Labels take 34 columns and the first output 14, so the figures for Out #2 start at column
    // 48, counted from 0. A frequency or duty cycle that was not measured shows as "-", which
    // keeps the columns in place.
    out << "\n"
        << padded("R2/R1", 34) << format("%.3g", ratio(d)) << "\n"
        << wrapped(padded("Frequency by the design rule", 34) + frequencyText(r.ruleHertz) +
                       "  (0.714 / (R2 C1) with the rounded values)",
                   width, 34)
        << "\n\n"
        << padded("Simulated with ngspice", 34) << padded("Out #1", 14) << "Out #2\n"
        << padded("  frequency", 34)
        << padded(o.out1.frequency ? frequencyText(*o.out1.frequency) : "-", 14)
        << (o.out2.frequency ? frequencyText(*o.out2.frequency) : "-") << "\n"
        << padded("  duty cycle (away from ground)", 34)
        << padded(orDash(o.out1.duty, "%.1f", " %"), 14) << orDash(o.out2.duty, "%.1f", " %")
        << "\n"
        << padded("  swing, peak to peak", 34) << padded(swingText(o.out1.swing), 14)
        << swingText(o.out2.swing) << "\n\n";
    if (r.spread) {
        out << spreadText(*r.spread, d, width);
    }
    return out.str();
}

// Each indent is the length of the word that opens the line, 9 for "Verdict: " and 5 for "Why: ",
// so wrapped text lines up behind it. The full stop is added here; summary and reason are expected
// without one.
std::string reportConclusion(const CheckReport& r, int width) {
    std::string out = wrapped("Verdict: " + r.verdict.summary + ".", width, 9) + "\n" +
                      wrapped("Why: " + r.verdict.reason + ".", width, 5) + "\n";
    if (r.suggestions) {
        for (const std::string& line : suggestionLines(*r.suggestions)) {
            out += wrapped(line, width, 5) + "\n";
        }
    }
    if (r.plotFile) {
        out += wrapped("Plot: " + shownSafely(*r.plotFile), width, 6) + "\n";
    }
    return out;
}

std::string reportText(const CheckReport& r, int width) {
    return reportFindings(r, width) + reportConclusion(r, width);
}

// Units are part of the key names. The "spread" and "suggestions" keys are absent when there is no
// such result, while "plot" and "log" are always there, null when unset, so a script must test the
// two kinds differently.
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
        << ", \"tolerance_percent\": " << toleranceClassFor(d.tolerancePercent)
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
    // A map has no index to test, hence the flag for the comma. The map also sorts by name, which
    // keeps the order of the keys the same from run to run.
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
        << ",\n  \"exit_status\": " << r.verdict.exitStatus();
    if (r.spread) {
        const SpreadResult& sp = *r.spread;
        out << ",\n  \"spread\": {\"builds\": " << sp.builds << ", \"seed\": " << sp.settings.seed
            << ", \"resistor_tolerance_percent\": " << jsonNumber(sp.resistorTolerance)
            << ", \"capacitor_tolerance_percent\": " << jsonNumber(sp.settings.capacitorTolerance)
            << ", \"gain\": {\"low\": " << jsonNumber(sp.gain.low)
            << ", \"high\": " << jsonNumber(sp.gain.high)
            << ", \"source\": " << jsonString(sp.gain.source) << "}"
            << ", \"oscillating\": " << sp.oscillating << ", \"within_5_percent\": " << sp.within5
            << ", \"within_15_percent\": " << sp.within15
            << ", \"did_not_finish\": " << sp.unfinished
            << ", \"frequency_Hz\": {\"p5\": " << jsonNumber(sp.low)
            << ", \"median\": " << jsonNumber(sp.median) << ", \"p95\": " << jsonNumber(sp.high)
            << "}, \"moves_most\": "
            << (sp.strongestPart ? "{\"part\": " + jsonString(*sp.strongestPart) +
                                       ", \"percent\": " + jsonNumber(sp.strongestShare) + "}"
                                 : std::string("null"))
            << ", \"frequencies_Hz\": [";
        for (std::size_t i = 0; i < sp.frequencies.size(); ++i) {
            out << (i ? ", " : "") << jsonNumber(sp.frequencies[i]);
        }
        out << "]}";
    }
    if (r.suggestions) {
        // Writes one suggestion as an object; used for each entry that holds and for the closest
        // one, so both have the same shape.
        auto entry = [&](const Suggestion& t) {
            std::string e = "{\"answers\": [";
            for (std::size_t i = 0; i < t.answers.answers.size(); ++i) {
                e += (i ? ", " : "") + jsonString(t.answers.answers[i]);
            }
            return e + "], \"verdict\": " + jsonString(verdictName(t.verdict.kind)) +
                   ", \"summary\": " + jsonString(t.verdict.summary) + "}";
        };
        out << ",\n  \"suggestions\": {\"tried\": " << r.suggestions->tried << ", \"holding\": [";
        for (std::size_t i = 0; i < r.suggestions->holding.size(); ++i) {
            out << (i ? ", " : "") << entry(r.suggestions->holding[i]);
        }
        out << "], \"closest\": "
            << (r.suggestions->closest ? entry(*r.suggestions->closest) : std::string("null"))
            << "}";
    }
    // Paths are only escaped for JSON here, not passed through shownSafely as in the text report,
    // so that a script gets back the name itself.
    out << ",\n  \"plot\": " << (r.plotFile ? jsonString(*r.plotFile) : std::string("null"))
        << ",\n  \"log\": " << (r.logFile ? jsonString(*r.logFile) : std::string("null"))
        << "\n}\n";
    return out.str();
}

} // namespace molveran
