#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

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
};

} // namespace molveran
