/*
 * Carries a simulation's result between two processes as one string of bytes. encodeReply writes
 * keyed lines, with the waveforms and the log as blocks whose size is given beforehand, and
 * decodeReply walks the same bytes through a Reader, choosing what to do by the first word of each
 * line. The header and the table of end names serve both directions, so a change to either changes
 * what is written and what is accepted. The decoder gathers the run apart from the reply and hands
 * it over only after reaching the closing line.
 */
#include "simulate/WorkerReply.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace molveran {

namespace {

constexpr std::string_view header = "molveran-simulate 1\n";

// Each RunEnd that is sent needs a row here: without one encodeReply writes no end line, and
// decodeReply then finds no run.
constexpr std::array<std::pair<RunEnd, std::string_view>, 4> endNames = {{
    {RunEnd::Finished, "finished"},
    {RunEnd::Latched, "latched"},
    {RunEnd::OverBudget, "budget"},
    {RunEnd::OverTime, "time"},
}};

void appendDoubles(std::string& out, const std::vector<double>& values) {
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double));
}

std::string number(double value) {
    // Seventeen significant digits bring back the same double when read. The longest finite
    // values, such as -1.7976931348623157e+308, take 24 characters, so 40 are enough.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Reads the reply front to back.
class Reader {
public:
    // Only a view is kept, so the bytes must outlive the reader and the views it hands out.
    explicit Reader(std::string_view bytes) : rest_(bytes) {}

    // The next line without its line end; nothing at the end of the bytes.
    std::optional<std::string_view> line() {
        const std::size_t end = rest_.find('\n');
        // A last line cut off before its line end counts as missing, so a reply ending in "done"
        // alone is refused.
        if (end == std::string_view::npos) {
            return std::nullopt;
        }
        std::string_view line = rest_.substr(0, end);
        rest_.remove_prefix(end + 1);
        return line;
    }

    std::optional<std::string_view> bytes(std::size_t count) {
        if (rest_.size() < count) {
            return std::nullopt;
        }
        std::string_view taken = rest_.substr(0, count);
        rest_.remove_prefix(count);
        return taken;
    }

private:
    std::string_view rest_;
};

// The whole text must be a number that fits: "12x", an empty text, a sign or an overflow gives
// nothing.
std::optional<std::size_t> count(std::string_view text) {
    std::size_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string encodeReply(const WorkerReply& reply) {
    std::string out(header);
    if (reply.run) {
        const SimulationRun& run = *reply.run;
        for (const auto& [end, name] : endNames) {
            if (end == run.end) {
                out += "end " + std::string(name) + "\n";
            }
        }
        for (const auto& [name, value] : run.measurements) {
            out += "measurement " + name + " " + number(value) + "\n";
        }
        for (const std::string& name : run.failed) {
            out += "failed " + name + "\n";
        }
        const Traces& t = run.traces;
        // The length of time stands for all five vectors; the decoder would lose its place if
        // another differed.
        out += "traces " + std::to_string(t.time.size()) + "\n";
        for (const std::vector<double>* v : {&t.time, &t.out1, &t.out2, &t.base1, &t.base2}) {
            appendDoubles(out, *v);
        }
        out += "\n";
    } else {
        std::string error = reply.error;
        for (char& c : error) {
            // A line end inside the error would make the decoder take the rest for a new key.
            c = c == '\n' ? ' ' : c;
        }
        out += "error " + error + "\n";
    }
    // The count leaves out the added line end: a log of "ab" gives "log 2", and a log may itself
    // contain a line "done".
    out += "log " + std::to_string(reply.log.size()) + "\n" + reply.log + "\ndone\n";
    return out;
}

std::optional<WorkerReply> decodeReply(std::string_view bytes) {
    if (!bytes.starts_with(header)) {
        return std::nullopt;
    }
    Reader in(bytes.substr(header.size()));
    WorkerReply reply;
    SimulationRun run;
    bool hasRun = false;
    for (;;) {
        std::optional<std::string_view> line = in.line();
        if (!line) {
            return std::nullopt;
        }
        if (*line == "done") {
            break;
        }
        const std::size_t space = line->find(' ');
        // Without a space the position is npos, so the whole line becomes the key.
        const std::string_view key = line->substr(0, space);
        const std::string_view value =
            space == std::string_view::npos ? std::string_view() : line->substr(space + 1);
        if (key == "end") {
            bool known = false;
            for (const auto& [end, name] : endNames) {
                if (name == value) {
                    run.end = end;
                    known = true;
                }
            }
            if (!known) {
                return std::nullopt;
            }
            hasRun = true;
        } else if (key == "measurement") {
            const std::size_t at = value.find(' ');
            if (at == std::string_view::npos) {
                return std::nullopt;
            }
            run.measurements[std::string(value.substr(0, at))] =
                std::strtod(std::string(value.substr(at + 1)).c_str(), nullptr);
        } else if (key == "failed") {
            run.failed.emplace_back(value);
        } else if (key == "traces") {
            std::optional<std::size_t> points = count(value);
            // The limit keeps the byte count below from overflowing: 2^28 points take 2^31 bytes
            // per trace.
            if (!points || *points > (std::size_t{1} << 28)) {
                return std::nullopt;
            }
            Traces& t = run.traces;
            for (std::vector<double>* v : {&t.time, &t.out1, &t.out2, &t.base1, &t.base2}) {
                // Taken before the resize, so a count larger than the bytes present allocates
                // nothing.
                std::optional<std::string_view> raw = in.bytes(*points * sizeof(double));
                if (!raw) {
                    return std::nullopt;
                }
                v->resize(*points);
                if (*points > 0) { // an empty vector's data() may be null, which memcpy refuses
                    std::memcpy(v->data(), raw->data(), raw->size());
                }
            }
            // Both a missing line and one with text differ from the empty view, so a block of the
            // wrong length is caught here.
            if (in.line() != std::string_view()) {
                return std::nullopt;
            }
        } else if (key == "error") {
            reply.error = value;
        } else if (key == "log") {
            std::optional<std::size_t> size = count(value);
            std::optional<std::string_view> text = size ? in.bytes(*size) : std::nullopt;
            if (!text || in.line() != std::string_view()) {
                return std::nullopt;
            }
            reply.log = *text;
        } else {
            return std::nullopt;
        }
    }
    // A run that ended by itself (finished, or stopped at rest) is judged by its waveforms, of
    // two points at least, as the simulation sends them: one without is a failed run, not one
    // to judge. A run stopped at a limit may have reached none.
    const bool endedByItself = run.end == RunEnd::Finished || run.end == RunEnd::Latched;
    if (hasRun && endedByItself && run.traces.time.size() < 2) {
        reply.error = "the simulation sent a result without its waveforms";
    } else if (hasRun) {
        reply.run = std::move(run);
    } else if (reply.error.empty()) {
        // Neither a run nor a reason: a failure sent with an empty error text ends here too.
        return std::nullopt;
    }
    return reply;
}

} // namespace molveran
