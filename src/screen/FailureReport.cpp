/*
 * Formats the line reported on a fatal error, with a made-up segment:offset address derived from
 * the source position.
 */
#include "screen/FailureReport.h"

#include <cstdio>

namespace molveran {

std::string addressText(std::uint32_t address) {
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", static_cast<unsigned>(address >> 16),
                  static_cast<unsigned>(address & 0xFFFF));
    return text;
}

std::uint32_t addressOf(const SourceSite& where) {
    // FNV-1a over the file's own name (not its directory, which depends on the build).
    std::string_view file = where.file;
    if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
        file.remove_prefix(slash + 1);
    }
    std::uint32_t h = 2166136261u;
    for (char c : file) {
        // The cast keeps characters above 127 from being sign-extended into the upper hash bits.
        h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    }
    return (((h ^ (h >> 16)) & 0xFFFF) << 16) | (where.line & 0xFFFF);
}

std::string fatalReportLine(std::string_view text, std::uint32_t address) {
    return std::string(text) + " in module MOLVERAN at address " + addressText(address);
}

} // namespace molveran
