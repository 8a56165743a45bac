#pragma once

#include "control/DesignRecord.h"
#include "control/TitleScreen.h"
#include "design/ComponentCalculator.h"
#include "design/StandardValueTable.h"
#include "design/TransistorSelector.h"
#include "entry/ParameterEntry.h"
#include "present/ResultsPanel.h"
#include "present/SchematicPlotter.h"
#include "screen/GraphicsCanvas.h"
#include "screen/TextScreen.h"

#include <filesystem>

namespace molveran {

// The program: the title screen once, then the design cycle for ever on the one record. It
// ends only through endProgram, fatalError or Break, which unwind to the caller as ProgramEnd.
class DesignCycle {
public:
    DesignCycle(TextScreen& screen, GraphicsCanvas& canvas,
                const std::filesystem::path& dataDirectory);

    [[noreturn]] void run();

    const DesignRecord& record() const { return record_; }

private:
    DesignRecord record_;
    TitleScreen title_;
    TransistorSelector selector_;
    StandardValueTable table_;
    ParameterEntry entry_;
    ComponentCalculator calculator_;
    SchematicPlotter plotter_;
    ResultsPanel results_;
};

// Runs the whole program on a host and returns its exit status.
int runProgram(Host& host, const std::filesystem::path& dataDirectory);

} // namespace molveran
