#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// The SPICE model card of a transistor part: the file models/<part>.mod in the data directory,
// defining the model "Q<part>" (Q2N3904 for the 2N3904).
class ModelCard {
public:
    static std::filesystem::path pathFor(const std::filesystem::path& dataDirectory,
                                         std::string_view part);
    static std::string modelName(std::string_view part);

    // The text of the card, or nullopt when the file cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& dataDirectory,
                                           std::string_view part);
};

} // namespace molveran
