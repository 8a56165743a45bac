#pragma once

#include "design/DesignRecord.h"

namespace molveran {

// Told of each design as the cycle shows it and leaves it, for what goes on around the screen:
// a check of the design, the title, the designs of the session at the end. The screen is the
// cycle's alone: a watcher never draws on it.
class DesignWatch {
public:
    virtual ~DesignWatch() = default;

    // The design is computed and its schematic drawn; its parts list and the repeat prompt
    // follow at once.
    virtual void designShown(const DesignRecord& design) = 0;
    // The user answered Y: the design is left for the next one.
    virtual void designLeft() = 0;
};

} // namespace molveran
