/*
 * Derives the path and model name of a part's card from the part name, and loads the card whole.
 */
#include "netlist/ModelCard.h"

#include <fstream>
#include <sstream>

namespace molveran {

std::filesystem::path ModelCard::pathFor(const std::filesystem::path& dataDirectory,
                                         std::string_view part) {
    return dataDirectory / "models" / (std::string(part) + ".mod");
}

std::string ModelCard::modelName(std::string_view part) {
    return "Q" + std::string(part);
}

std::optional<std::string> ModelCard::read(const std::filesystem::path& dataDirectory,
                                           std::string_view part) {
    std::ifstream in(pathFor(dataDirectory, part), std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file sets the fail bit on text, not on in, so it gives an empty string and not
    // nullopt.
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

} // namespace molveran
