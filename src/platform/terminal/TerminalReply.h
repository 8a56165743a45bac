#pragma once

#include <cstdint>
#include <string>

namespace molveran {

// A terminal's answer to a query, kept apart from the keys so that it is never typed.
struct TerminalReply {
    enum class Kind : std::uint8_t {
        DeviceAttributes, // CSI ? ... c (and CSI > ... c)
        WindowReport,     // CSI ... t
        CursorPosition,   // CSI row ; column R
        Graphics,         // APC G ... ST
        GraphicsSettings, // CSI ? ... S (XTSMGRAPHICS)
        Version,          // DCS > | ... ST (XTVERSION)
    };

    Kind kind = Kind::DeviceAttributes;
    // The parameter bytes of a control sequence (private marker included), the payload of an
    // APC string (its leading G included), or the text of an XTVERSION answer (after ">|").
    std::string text;

    bool operator==(const TerminalReply&) const = default;
};

} // namespace molveran
