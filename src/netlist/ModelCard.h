#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// A SPICE number with its scale suffix (f p n u m k meg g t, any case, letters after the suffix
// ignored): "1.434K" is 1434. nullopt when the text does not start with a number.
std::optional<double> spiceNumber(std::string_view text);

// The range of a transistor's current gain that real parts of it have, from its card.
struct GainRange {
    double low = 0;
    double high = 0;
    std::string source; // where the figures come from, as the card cites it
};

// A model card read from the data directory: its text, or why it cannot be used.
struct ModelCardRead {
    std::optional<std::string> text; // the card, checked
    std::string problem;             // one line naming the file, when there is no text

    explicit operator bool() const { return text.has_value(); }
};

// The SPICE model card of a transistor part: the file models/<part>.mod in the data directory,
// defining the model "Q<part>" (Q2N3904 for the 2N3904).
//
// A card is data, read and checked as the tables are: the netlist copies it into the circuit
// that ngspice runs, so a card that held an element, an .include, or a .control block (whose
// commands include "shell") would change the circuit or run commands. A card is a regular file
// of at most largestCard bytes that holds only blank lines, comment lines ("*"), .model lines and
// their continuation lines ("+"), one of the .model lines defining the part's model with the
// design's polarity. Anything else is refused with one line that says what is wrong.
class ModelCard {
public:
    // A published card is well under a kilobyte; this leaves room for long comments.
    static constexpr std::size_t largestCard = 64 * 1024;

    static std::filesystem::path pathFor(const std::filesystem::path& dataDirectory,
                                         std::string_view part);
    static std::string modelName(std::string_view part);

    // The checked card of the part for a design of this polarity (pnp: a PNP design).
    static ModelCardRead read(const std::filesystem::path& dataDirectory, std::string_view part,
                              bool pnp);

    // What is wrong with the text of a card for the part, if anything: "line 3 is ...", or
    // "it does not define the model Q2N5089". Without the file's name.
    static std::optional<std::string> problemIn(std::string_view text, std::string_view part,
                                                bool pnp);

    // A parameter of the card's models ("bf" of "Bf=1.434K": 1434), any case; the first
    // where several models have it.
    static std::optional<double> parameter(std::string_view card, std::string_view name);

    // The current gain's range, from the comment line "* hFE: LOW to HIGH (SOURCE)".
    static std::optional<GainRange> gainRange(std::string_view card);

    // The part's model alone, renamed `name`, its forward current gain (Bf, 100 where the card
    // gives none) times `gainFactor`: the transistor of one circuit as built.
    static std::string withGain(std::string_view card, std::string_view part, std::string_view name,
                                double gainFactor);
};

} // namespace molveran
