#pragma once

#include "control/DesignWatch.h"
#include "control/TitleScreen.h"
#include "design/ComponentCalculator.h"
#include "design/DesignRecord.h"
#include "design/StandardValueTable.h"
#include "entry/ParameterEntry.h"
#include "present/ResultsPanel.h"
#include "present/SchematicPlotter.h"
#include "screen/GraphicsCanvas.h"
#include "screen/TextScreen.h"

#include <filesystem>

namespace molveran {

// The program: the title screen once, then the design cycle for ever. It ends only through
// endProgram, fatalError or Break, which unwind to the caller as ProgramEnd.
class DesignCycle {
public:
    // `watch`, where given, is told of each design shown and left.
    DesignCycle(TextScreen& screen, GraphicsCanvas& canvas,
                const std::filesystem::path& dataDirectory, DesignWatch* watch = nullptr);

    [[noreturn]] void run();

    // The design of the current cycle: the reset record while the form asks, then the answers
    // it took, then the computed design.
    const DesignRecord& record() const { return record_; }

private:
    // The "COMPUTING VALUES" notice, then the design of the answers; a table that cannot be
    // read is a fatal error.
    DesignRecord computeComponents(DesignRecord answers);

    TextScreen& screen_;
    DesignWatch* watch_;
    DesignRecord record_;
    TitleScreen title_;
    StandardValueTable table_;
    ParameterEntry entry_;
    ComponentCalculator calculator_;
    SchematicPlotter plotter_;
    ResultsPanel results_;
};

// Runs the whole program on a host and returns its exit status.
int runProgram(Host& host, const std::filesystem::path& dataDirectory,
               DesignWatch* watch = nullptr);

} // namespace molveran
