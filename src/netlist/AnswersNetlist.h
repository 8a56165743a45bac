#pragma once

#include "netlist/FormReplay.h"

#include <filesystem>
#include <string>

namespace molveran {

// The netlist of the design that four typed answers give: read as the form reads them,
// computed as the program computes it, written by NetlistWriter with the part's model card and
// the answers in its heading. molveran-netlist prints it and molveran-check simulates it, so
// both have the same circuit to the last character.
struct AnswersNetlist {
    enum class Outcome {
        Written, // netlist holds the netlist
        Refused, // the form would refuse an answer (or it is Q or S): message says why
        Failed,  // the design or its model card could not be read: message says why
    };

    Outcome outcome = Outcome::Failed;
    DesignRecord design;   // the computed design when Written
    std::string modelCard; // the transistors' model card when Written
    std::string netlist;
    std::string message; // the program's own words where it has them, unescaped
};

AnswersNetlist netlistOfAnswers(const FormAnswers& answers,
                                const std::filesystem::path& dataDirectory);

// The heading line of the netlist: "Answers typed into the form:" and each answer in quotes,
// control bytes escaped so that the netlist stays one line a card.
std::string answersCaption(const FormAnswers& answers);

} // namespace molveran
