#include "control/DesignCycle.h"

#include "control/TitleBar.h"
#include "screen/ProgramEnd.h"

namespace molveran {

DesignCycle::DesignCycle(TextScreen& screen, GraphicsCanvas& canvas,
                         const std::filesystem::path& dataDirectory, DesignWatch* watch)
    : screen_(screen), watch_(watch), title_(screen), table_(dataDirectory),
      entry_(screen, titleBar), calculator_(table_), plotter_(screen, canvas),
      results_(screen, canvas, titleBar) {}

void DesignCycle::run() {
    title_.showTitleScreen();
    for (;;) {
        record_.resetRecord();
        FormResult form = entry_.enterParameters(record_);
        record_ = std::move(form.design);
        switch (form.outcome) {
        case FormOutcome::Quit:
            // Cleared in the colours the question left current.
            screen_.endProgram();
        case FormOutcome::StartOver:
            // Nothing more of this design is shown; the next cycle begins with a fresh record
            // and a fresh form.
            continue;
        case FormOutcome::Answered:
            break;
        }
        record_ = computeComponents(record_);
        plotter_.drawSchematic(record_);
        if (watch_ != nullptr) {
            watch_->designShown(record_);
        }
        results_.showPartsList(record_);
        if (watch_ != nullptr) {
            watch_->designLeft();
        }
    }
}

DesignRecord DesignCycle::computeComponents(DesignRecord answers) {
    // The form left its field colours current (white on blue): the screen becomes blue.
    screen_.clearScreen();
    screen_.printAt(12, 32, "COMPUTING VALUES");
    try {
        return calculator_.computeComponents(std::move(answers));
    } catch (const TableError& error) {
        screen_.fatalError(error.text(), error.address());
    }
}

int runProgram(Host& host, const std::filesystem::path& dataDirectory, DesignWatch* watch) {
    TextScreen screen(host);
    GraphicsCanvas canvas(screen);
    DesignCycle cycle(screen, canvas, dataDirectory, watch);
    try {
        cycle.run();
    } catch (const ProgramEnd& end) {
        return end.status;
    }
}

} // namespace molveran
