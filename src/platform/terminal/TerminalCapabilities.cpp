#include "platform/terminal/TerminalCapabilities.h"

#include "platform/terminal/TerminalDatabase.h"
#include "platform/terminal/VtSequences.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace molveran {

namespace {

// The smallest sixel geometry believed: a tenth of the canvas each way. A terminal that says
// it shows less (7 x 5, 1 x 1) gives a broken answer.
constexpr int minimumSixelWidth = 64;
constexpr int minimumSixelHeight = 48;

// The image id of the kitty query; terminals with the protocol answer "Gi=31;OK".
constexpr std::string_view kittyQueryId = "31";

std::string_view variable(char** envp, std::string_view name) {
    if (envp == nullptr) {
        return {};
    }
    for (char** e = envp; *e != nullptr; ++e) {
        std::string_view entry(*e);
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') {
            return entry.substr(name.size() + 1);
        }
    }
    return {};
}

// The numbers of a parameter string such as "?63;1;2;4" or "6;16;8" (a private marker is
// skipped; an empty field counts as 0).
std::vector<int> parameters(std::string_view text) {
    if (!text.empty() && (text[0] == '?' || text[0] == '>')) {
        text.remove_prefix(1);
    }
    std::vector<int> out;
    while (true) {
        auto end = text.find(';');
        std::string_view field = text.substr(0, end);
        int value = 0;
        auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
        out.push_back(ec == std::errc{} && ptr == field.data() + field.size() ? value : 0);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return out;
}

} // namespace

bool plausibleCellSize(CellSize cell) {
    return cell.width >= 4 && cell.width <= 64 && cell.height >= 6 && cell.height <= 128;
}

std::string_view pictureModeName(PictureMode mode) {
    switch (mode) {
    case PictureMode::Cells:
        return "cells";
    case PictureMode::Sixel:
        return "sixel";
    case PictureMode::Kitty:
        return "kitty";
    case PictureMode::Iterm2:
        return "iterm2";
    }
    return "cells";
}

std::optional<PictureMode> pictureModeNamed(std::string_view name) {
    for (PictureMode mode :
         {PictureMode::Cells, PictureMode::Sixel, PictureMode::Kitty, PictureMode::Iterm2}) {
        if (name == pictureModeName(mode)) {
            return mode;
        }
    }
    return std::nullopt;
}

TerminalEnvironment TerminalEnvironment::from(char** envp) {
    TerminalEnvironment env = withoutDatabase(envp);
    const TerminalDatabaseAnswer answer = askTerminalDatabase(envp);
    env.kitty = answer.kitty;
    env.iterm2 = answer.iterm2;
    env.sixel = answer.sixel;
    return env;
}

TerminalEnvironment TerminalEnvironment::withoutDatabase(char** envp) {
    TerminalEnvironment env;
    env.term = std::string(variable(envp, "TERM"));
    std::string_view term = env.term;
    env.multiplexer =
        !variable(envp, "TMUX").empty() || term.starts_with("tmux") || term.starts_with("screen");
    env.linuxConsole = term == "linux" || term.starts_with("linux-");
    env.mlterm = term.starts_with("mlterm") || !variable(envp, "MLTERM").empty();
    return env;
}

TerminalCapabilities::TerminalCapabilities(TerminalEnvironment environment)
    : environment_(std::move(environment)) {}

TerminalCapabilities TerminalCapabilities::fromEnvironment(char** envp) {
    TerminalCapabilities capabilities(TerminalEnvironment::withoutDatabase(envp));
    std::vector<std::string> variables;
    for (char** e = envp; e != nullptr && *e != nullptr; ++e) {
        variables.emplace_back(*e);
    }
    capabilities.databaseVariables_ = std::move(variables);
    return capabilities;
}

const TerminalEnvironment& TerminalCapabilities::environment() const {
    askDatabase();
    return environment_;
}

void TerminalCapabilities::askDatabase() const {
    if (!databaseVariables_) {
        return;
    }
    std::vector<char*> envp;
    for (std::string& v : *databaseVariables_) {
        envp.push_back(v.data());
    }
    envp.push_back(nullptr);
    const TerminalDatabaseAnswer answer = askTerminalDatabase(envp.data());
    environment_.kitty = answer.kitty;
    environment_.iterm2 = answer.iterm2;
    environment_.sixel = answer.sixel;
    databaseVariables_.reset();
}

std::string TerminalCapabilities::queryBytes() {
    std::string q;
    // kitty: a one-pixel image that is only checked, never stored or shown.
    q += vt::kittyGraphics;
    q += "i=";
    q += kittyQueryId;
    q += ",s=1,v=1,a=q,t=d,f=24;AAAA";
    q += vt::st;
    // The cell size in pixels.
    q += vt::cellSizeQuery;
    // The largest sixel image (XTSMGRAPHICS: the sixel geometry in effect).
    q += vt::sixelGeometryQuery;
    // The terminal's name and version (XTVERSION).
    q += vt::terminalVersionQuery;
    // DA1, last.
    q += vt::primaryDeviceAttributes;
    return q;
}

std::string TerminalCapabilities::cellSizeQueryBytes() {
    return std::string(vt::cellSizeQuery) + std::string(vt::primaryDeviceAttributes);
}

void TerminalCapabilities::forgetCellSize() {
    if (cellSize_) {
        earlierCellSize_ = cellSize_;
        cellSize_.reset();
    }
}

bool TerminalCapabilities::take(const TerminalReply& reply) {
    switch (reply.kind) {
    case TerminalReply::Kind::DeviceAttributes: {
        // Only the primary attributes (CSI ? ... c); the secondary ones (CSI > ... c) are not
        // asked for.
        if (!reply.text.starts_with("?")) {
            return false;
        }
        bool sixel = false;
        std::vector<int> attributes = parameters(reply.text);
        for (std::size_t i = 1; i < attributes.size(); ++i) {
            if (attributes[i] == 4) {
                sixel = true;
            }
        }
        const bool changed = !answered_ || (sixel && !sixel_);
        answered_ = true;
        sixel_ = sixel_ || sixel;
        return changed;
    }
    case TerminalReply::Kind::WindowReport: {
        std::vector<int> p = parameters(reply.text);
        // CSI 6 ; height ; width t
        if (p.size() == 3 && p[0] == 6 && plausibleCellSize(CellSize{p[2], p[1]})) {
            const CellSize cell{p[2], p[1]};
            // The same size again after a resize is no news: the window's own size, used
            // meanwhile, says the same where it says anything.
            const bool changed =
                cellSize_.has_value() ? *cellSize_ != cell : earlierCellSize_ != cell;
            cellSize_ = cell;
            earlierCellSize_.reset();
            return changed;
        }
        return false;
    }
    case TerminalReply::Kind::Graphics: {
        // "Gi=31;OK", or "Gi=31;ENOTSUPPORTED:..." from a terminal that knows the protocol but
        // not this use of it.
        std::string_view text = reply.text;
        std::string prefix = "Gi=" + std::string(kittyQueryId) + ";";
        if (!kitty_ && text.starts_with(prefix) && text.substr(prefix.size()) == "OK") {
            kitty_ = true;
            return true;
        }
        return false;
    }
    case TerminalReply::Kind::GraphicsSettings: {
        // CSI ? 2 ; 0 ; width ; height S: the sixel geometry, status 0 (success).
        std::vector<int> p = parameters(reply.text);
        // A geometry smaller than one row of the canvas's text is no real terminal's; it is
        // not believed, and xterm's limit stands.
        if (p.size() == 4 && p[0] == 2 && p[1] == 0 && p[2] >= minimumSixelWidth &&
            p[3] >= minimumSixelHeight) {
            const PixelSize limit{p[2], p[3]};
            const bool changed = sixelLimit_ != limit;
            sixelLimit_ = limit;
            return changed;
        }
        return false;
    }
    case TerminalReply::Kind::Version:
        // DCS > | name(version) ST; only the first answer counts.
        if (version_.empty() && !reply.text.empty() && reply.text.size() <= 100) {
            version_ = reply.text;
            return true;
        }
        return false;
    case TerminalReply::Kind::CursorPosition:
        return false;
    }
    return false;
}

std::optional<CellSize>
TerminalCapabilities::cellSize(std::optional<CellSize> fromWindowSize) const {
    if (cellSize_) {
        return cellSize_;
    }
    if (trustsWindowPixels() && fromWindowSize && plausibleCellSize(*fromWindowSize)) {
        return fromWindowSize;
    }
    if (earlierCellSize_) {
        return earlierCellSize_;
    }
    // Pixels chosen by the user where neither tells assume the display's own cells of 8 x 16.
    if (chosen_ && *chosen_ != PictureMode::Cells) {
        return CellSize{8, 16};
    }
    return std::nullopt;
}

PixelSize TerminalCapabilities::pictureLimit(PictureMode mode) const {
    PixelSize limit = pictureBound;
    if (mode == PictureMode::Sixel) {
        limit.width = std::min(limit.width, sixelLimit().width);
        limit.height = std::min(limit.height, sixelLimit().height);
    }
    return limit;
}

bool TerminalCapabilities::sixelDisplayMode() const {
    if (version_.empty()) {
        return environment_.mlterm;
    }
    // xterm (379 measured) honours the mode but never shows a sixel's pixels in its last row:
    // that row shows the image's first rows instead. So a picture there leaves the last row
    // free, as without the mode.
    return std::string_view(version_).starts_with("foot(");
}

TerminalKind TerminalCapabilities::kind() const {
    if (environment_.linuxConsole) {
        return TerminalKind::Console;
    }
    if (environment_.multiplexer) {
        return TerminalKind::Multiplexer;
    }
    return std::string_view(version_).starts_with("XTerm(") ? TerminalKind::Xterm
                                                            : TerminalKind::Window;
}

PictureMode TerminalCapabilities::pictureMode(std::optional<CellSize> cellSize) const {
    if (chosen_) {
        return *chosen_;
    }
    if (environment_.multiplexer || environment_.linuxConsole || !cellSize) {
        return PictureMode::Cells;
    }
    askDatabase();
    if (kitty_ || (!answered_ && environment_.kitty)) {
        return PictureMode::Kitty;
    }
    if (environment_.iterm2 && (!answered_ || sixel_)) {
        return PictureMode::Iterm2;
    }
    if (sixel_ || (!answered_ && environment_.sixel)) {
        return PictureMode::Sixel;
    }
    return PictureMode::Cells;
}

} // namespace molveran
