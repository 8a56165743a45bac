/*
 * Picks the data directory by trying the candidate places in order and taking the first that
 * passes a test for table files; only when all of them fail does it build and print one error
 * line.
 */
#include "ProgramData.h"

#include "platform/DataDirectory.h"

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <system_error>

namespace molveran {

namespace {

// The tables of the three tolerance classes, as the design computation names them.
constexpr std::array<std::string_view, 3> tableFiles = {"1RESARY.DAT", "5RESARY.DAT",
                                                        "10RESARY.DAT"};

bool holdsATable(const std::filesystem::path& place) {
    for (std::string_view name : tableFiles) {
        // With the error code, a place that cannot be examined counts as lacking the file instead
        // of throwing, so the search goes on to the next name or place.
        std::error_code ec;
        if (std::filesystem::exists(place / name, ec)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<std::filesystem::path> findProgramData(const ProgramText& program) {
    const std::vector<std::filesystem::path> places = programDataPlaces();
    for (const auto& place : places) {
        if (holdsATable(place)) {
            return place;
        }
    }
    std::string line = std::string(program.name) + ": cannot find the table files " +
                       std::string(tableFiles[0]) + ", " + std::string(tableFiles[1]) + " and " +
                       std::string(tableFiles[2]) + "; looked in ";
    for (std::size_t i = 0; i < places.size(); ++i) {
        // The first place gets no separator, so two places read "A and B".
        line += (i == 0 ? "" : " and ") + places[i].string();
    }
    line += "\n";
    std::fputs(line.c_str(), stderr);
    return std::nullopt;
}

} // namespace molveran
