#include "control/DesignCycle.h"

#include "screen/ProgramEnd.h"

namespace molveran {

DesignCycle::DesignCycle(TextScreen& screen, GraphicsCanvas& canvas,
                         const std::filesystem::path& dataDirectory)
    : title_(screen), table_(screen, dataDirectory), entry_(screen, selector_),
      calculator_(screen, table_), plotter_(screen, canvas), results_(screen, canvas) {}

void DesignCycle::run() {
    title_.showTitleScreen();
    for (;;) {
        record_.resetRecord();
        entry_.enterParameters(record_);
        calculator_.computeComponents(record_);
        plotter_.drawSchematic(record_);
        results_.showPartsList(record_);
    }
}

int runProgram(Host& host, const std::filesystem::path& dataDirectory) {
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    DesignCycle cycle(screen, canvas, dataDirectory);
    try {
        cycle.run();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

} // namespace molveran
