/*
 * Finds, checks and reads the SPICE model card of a transistor, and takes values out of its text.
 * Reading goes from the kind of file to its size, then to its content, and hands out the text only
 * when all of them pass; otherwise the result carries a problem in words. The functions for a
 * parameter, the gain range and a changed gain work on card text alone and touch no file. Model
 * and parameter names are compared in lower case throughout.
 */
#include "netlist/ModelCard.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace molveran {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which the bytes of UTF-8 text can be where char is signed.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

// The carriage return goes at the end too, so a card with CRLF line ends reads like one with plain
// line feeds.
std::string_view trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    return line;
}

// The words of a .model line up to its parameters: ".model", the name, the kind ("NPN" of
// "NPN(Is=..." or "NPN (Is=...").
std::vector<std::string> modelWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == '(') {
            if (!word.empty()) {
                words.push_back(lower(word));
                word.clear();
            }
            // The bracket or the third word ends the scan, so ".MODEL QX1 NPN(Is=1" gives
            // ".model", "qx1" and "npn", and no parameter is taken for a word.
            if (c == '(' || words.size() == 3) {
                break;
            }
        } else {
            word += c;
        }
    }
    // A line such as ".model QX1 NPN" ends with no delimiter after its last word, which is still
    // pending here.
    if (!word.empty() && words.size() < 3) {
        words.push_back(lower(word));
    }
    return words;
}

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// The lines of a text, without their line ends.
std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    // A text that ends in a line feed gives no extra empty line, since start then equals the size.
    // Empty lines in between are kept.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// A line of a .model statement with its Bf parameter's value times `factor`; `seen` is set
// where it has one.
std::string scaledGain(std::string_view line, double factor, bool& seen) {
    std::string text(line);
    // Lower-casing keeps the length, so a position found in this copy also holds in text, whose
    // own letter case is preserved.
    const std::string low = lower(text);
    for (std::size_t at = low.find("bf="); at != std::string::npos; at = low.find("bf=", at + 1)) {
        const char before = at == 0 ? ' ' : low[at - 1];
        if (before != ' ' && before != '(' && before != '\t' && before != '+') {
            continue; // another parameter's name ending in "bf"
        }
        const std::size_t from = at + 3;
        std::size_t to = from;
        while (to < text.size() && text[to] != ' ' && text[to] != ')' && text[to] != '\t') {
            ++to;
        }
        const std::optional<double> value =
            spiceNumber(std::string_view(text).substr(from, to - from));
        if (!value) {
            continue;
        }
        char scaled[64];
        // The suffix is already worked into the value: "Bf=0.2k" with a factor of 1.5 becomes
        // "Bf=300". Only the first readable Bf of the line is changed.
        std::snprintf(scaled, sizeof scaled, "%.6g", *value * factor);
        text.replace(from, to - from, scaled);
        seen = true;
        break;
    }
    return text;
}

std::string kindName(bool pnp) {
    return pnp ? "PNP" : "NPN";
}

std::string sizeText(std::uintmax_t bytes) {
    // A larger unit is used only from 10 of it upwards, so the truncating division drops less than
    // a tenth: 10239 stays in bytes, while 10240 and 11263 both give "10 KiB".
    if (bytes >= 10 * 1024 * 1024) {
        return std::to_string(bytes / (1024 * 1024)) + " MiB";
    }
    if (bytes >= 10 * 1024) {
        return std::to_string(bytes / 1024) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

std::string fileKind(std::filesystem::file_type type) {
    switch (type) {
    case std::filesystem::file_type::directory:
        return "a directory";
    case std::filesystem::file_type::fifo:
        return "a pipe";
    case std::filesystem::file_type::character:
    case std::filesystem::file_type::block:
        return "a device";
    case std::filesystem::file_type::socket:
        return "a socket";
    default:
        return "something else";
    }
}

} // namespace

std::filesystem::path ModelCard::pathFor(const std::filesystem::path& dataDirectory,
                                         std::string_view part) {
    return dataDirectory / "models" / (std::string(part) + ".mod");
}

std::string ModelCard::modelName(std::string_view part) {
    return "Q" + std::string(part);
}

// Goes through the card line by line and returns the first problem, or nullopt for a usable card.
// The kind is judged only after the last line, so a later definition of the same model replaces an
// earlier one.
std::optional<std::string> ModelCard::problemIn(std::string_view text, std::string_view part,
                                                bool pnp) {
    const std::string wanted = lower(modelName(part));
    std::optional<std::string> definedAs; // the kind the wanted model is defined as
    bool inModel = false;                 // a "+" line continues a .model line
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        ++number;
        const std::string where = "line " + std::to_string(number);
        for (char c : raw) {
            const auto byte = static_cast<unsigned char>(c);
            // Tested on the raw line, so comments are covered as well. Bytes from 0x80 up pass,
            // which lets UTF-8 text stand in a card; a NUL does not.
            if (byte < 0x20 && c != '\t' && c != '\r') {
                return where + " holds a control character: a model card is text";
            }
        }
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == '*') {
            continue; // blank or a comment: continuation lines may follow either
        }
        if (line.front() == '+') {
            if (!inModel) {
                return where + " continues no .model line";
            }
            continue;
        }
        const std::vector<std::string> words = modelWords(line);
        if (words.empty() || words[0] != ".model") {
            inModel = false;
            // There are no words when the line begins with a bracket, and its first character is
            // quoted instead. Otherwise the lower-case word serves only for its length, so the
            // message shows the card's own spelling.
            const std::string first = words.empty() ? std::string(line.substr(0, 1)) : words[0];
            return where + " begins with \"" + std::string(line.substr(0, first.size())) +
                   "\": a model card holds only comments and .model lines";
        }
        inModel = true;
        // Models of other names are allowed and passed over, as is a .model line with fewer than
        // three words.
        if (words.size() >= 3 && words[1] == wanted) {
            definedAs = words[2];
        }
    }
    if (!definedAs) {
        return "it does not define the model " + modelName(part);
    }
    if (*definedAs != lower(kindName(pnp))) {
        return "it defines " + modelName(part) + " as " + upper(*definedAs) + ", where the " +
               std::string(part) + " of this design is " + kindName(pnp);
    }
    return std::nullopt;
}

std::optional<double> spiceNumber(std::string_view text) {
    std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str()) {
        return std::nullopt;
    }
    const std::string suffix = lower(end);
    // These two come before the switch, where their first letter would count as milli: "2meg" is
    // 2000000, not 0.002.
    if (suffix.starts_with("meg")) {
        return value * 1e6;
    }
    if (suffix.starts_with("mil")) {
        return value * 25.4e-6;
    }
    if (suffix.empty()) {
        return value;
    }
    // Only the first letter of the suffix counts, so "10pF" is 10e-12.
    switch (suffix[0]) {
    case 't':
        return value * 1e12;
    case 'g':
        return value * 1e9;
    case 'k':
        return value * 1e3;
    case 'm':
        return value * 1e-3;
    case 'u':
        return value * 1e-6;
    case 'n':
        return value * 1e-9;
    case 'p':
        return value * 1e-12;
    case 'f':
        return value * 1e-15;
    // A letter that is no scale factor is taken as a unit and ignored: "5V" is 5.
    default:
        return value;
    }
}

std::optional<double> ModelCard::parameter(std::string_view card, std::string_view name) {
    // The parameters of the .model lines and their continuations, comments left out.
    std::string words;
    for (std::string_view line : lines(card)) {
        if (!line.empty() && line[0] != '*') {
            // The blank in front lets a parameter that opens a line match a key that begins with a
            // blank.
            words += ' ';
            words += lower(line);
        }
    }
    for (char& c : words) {
        c = c == '(' || c == ')' || c == '+' || c == '\t' || c == '\r' ? ' ' : c;
    }
    // The leading blank makes the match a whole name: asking for "f" does not find "bf=100". The
    // first match in the card wins, whichever model it belongs to.
    const std::string key = " " + lower(name) + "=";
    const std::size_t at = words.find(key);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t from = at + key.size();
    const std::size_t to = words.find(' ', from);
    // For a parameter at the very end, to is npos; the length is then larger than what is left,
    // and substr stops at the end.
    return spiceNumber(std::string_view(words).substr(from, to - from));
}

// Reads a comment such as "* hFE: 100 to 300 (data sheet)" as low 100, high 300 and source "data
// sheet". The first line with the key decides: if its numbers cannot be read, the result is
// nullopt and no later line is tried.
std::optional<GainRange> ModelCard::gainRange(std::string_view card) {
    constexpr std::string_view key = "* hFE: ";
    for (std::size_t i = 0; i < card.size();) {
        std::size_t end = card.find('\n', i);
        if (end == std::string_view::npos) {
            end = card.size();
        }
        std::string_view line = card.substr(i, end - i);
        i = end + 1;
        if (!line.starts_with(key)) {
            continue;
        }
        const std::string text(line.substr(key.size()));
        char* after = nullptr;
        GainRange range;
        range.low = std::strtod(text.c_str(), &after);
        const std::string_view rest(after);
        if (after == text.c_str() || !rest.starts_with(" to ")) {
            return std::nullopt;
        }
        // Steps over the four characters of " to ".
        const char* high = after + 4;
        range.high = std::strtod(high, &after);
        // Written as negated comparisons so that a NaN, which strtod can return, is refused along
        // with a low that is not positive or a high below it.
        if (after == high || !(range.low > 0) || !(range.high >= range.low)) {
            return std::nullopt;
        }
        // The source: what stands in the brackets, over as many comment lines as it takes.
        std::string source(trimmed(std::string_view(after)));
        // Here i already stands at the line after the key. An open bracket draws in further
        // comment lines until one ends in ")", a line is no comment or the card ends.
        while (!source.empty() && source.back() != ')' && i < card.size()) {
            end = card.find('\n', i);
            if (end == std::string_view::npos) {
                end = card.size();
            }
            const std::string_view next = card.substr(i, end - i);
            i = end + 1;
            if (!next.starts_with("*")) {
                break;
            }
            source += " " + std::string(trimmed(next.substr(1)));
        }
        if (source.size() >= 2 && source.front() == '(' && source.back() == ')') {
            source = source.substr(1, source.size() - 2);
        }
        range.source = source;
        return range;
    }
    return std::nullopt;
}

// Gives only the .model statement of the part, under the new name and with its Bf multiplied;
// comments and other models are left out. A statement can run over several lines, so gainSeen
// gathers over all of them and finish settles it when the next statement or the end comes.
std::string ModelCard::withGain(std::string_view card, std::string_view part, std::string_view name,
                                double gainFactor) {
    const std::string wanted = lower(modelName(part));
    std::string out;
    bool inModel = false;
    bool gainSeen = false;
    auto finish = [&] {
        if (inModel && !gainSeen) {
            char text[64];
            // SPICE takes a Bf of 100 where a model names none, so the factor is applied to that:
            // 1.5 adds "+ Bf=150".
            std::snprintf(text, sizeof text, "+ Bf=%.6g\n", 100 * gainFactor);
            out += text;
        }
    };
    for (std::string_view raw : lines(card)) {
        const std::string_view line = trimmed(raw);
        // Continuations of other models fail this test and fall through to the statement code
        // below, which adds nothing for them.
        if (line.starts_with('+') && inModel) {
            out += scaledGain(line, gainFactor, gainSeen) + "\n";
            continue;
        }
        if (line.empty() || line.front() == '*') {
            // The flags stay as they are, so a "+" line after a comment still belongs to the
            // statement before it.
            continue;
        }
        // Must run before the two flags are set for the new line, since it reads them for the
        // statement just ended.
        finish();
        const std::vector<std::string> words = modelWords(line);
        inModel = words.size() >= 3 && words[0] == ".model" && words[1] == wanted;
        gainSeen = false;
        if (inModel) {
            // ".model" NAME TYPE...: the name replaced, the rest as it stands.
            const std::size_t nameAt = lower(line).find(wanted);
            std::string renamed =
                ".model " + std::string(name) + std::string(line.substr(nameAt + wanted.size()));
            out += scaledGain(renamed, gainFactor, gainSeen) + "\n";
        }
    }
    finish();
    return out;
}

ModelCardRead ModelCard::read(const std::filesystem::path& dataDirectory, std::string_view part,
                              bool pnp) {
    const std::filesystem::path path = pathFor(dataDirectory, part);
    ModelCardRead result;
    // The text is set only on the last step, so each refusal returns a problem and no text.
    auto refuse = [&](const std::string& why) {
        result.problem =
            "the model card of the " + std::string(part) + ", " + path.string() + ", " + why;
        return result;
    };
    // What the name stands for, links followed, before anything is opened: a pipe in the
    // card's place would wait for a writer for ever, a link to /dev/zero never end.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    // Asked before error, which a missing file can set as well; the other order would lose this
    // plainer message.
    if (status.type() == std::filesystem::file_type::not_found) {
        result.problem =
            "no model card for the " + std::string(part) + ": there is no " + path.string();
        return result;
    }
    if (error) {
        return refuse("cannot be read: " + error.message());
    }
    if (!std::filesystem::is_regular_file(status)) {
        return refuse("is " + fileKind(status.type()) + ", not a file");
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return refuse("cannot be read: " + error.message());
    }
    if (size > largestCard) {
        return refuse("is " + sizeText(size) + ", more than a model card holds (" +
                      sizeText(largestCard) + ")");
    }
    // Read with the C library (no stream): the page reads its cards too, and the C++ streams
    // would be a fifth of its program.
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (in == nullptr) {
        return refuse("cannot be read");
    }
    // One byte more than the limit, because the file can grow after its size was taken; a buffer
    // filled to the end then shows it.
    std::string text(largestCard + 1, '\0');
    const std::size_t got = std::fread(text.data(), 1, text.size(), in);
    // Asked before the stream is closed. A short read alone is no failure, as a card is normally
    // smaller than the buffer.
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) {
        return refuse("cannot be read");
    }
    // Without this cut the unused rest of the buffer would reach problemIn as NUL bytes and be
    // refused as control characters.
    text.resize(got);
    if (text.size() > largestCard) {
        return refuse("is more than a model card holds (" + sizeText(largestCard) + ")");
    }
    if (std::optional<std::string> problem = problemIn(text, part, pnp)) {
        return refuse("cannot be used: " + *problem);
    }
    result.text = std::move(text);
    return result;
}

} // namespace molveran
