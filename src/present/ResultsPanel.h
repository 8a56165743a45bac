#pragma once

#include "design/DesignRecord.h"
#include "screen/GraphicsCanvas.h"
#include "screen/TextScreen.h"

#include <string_view>

namespace molveran {

// The last stage of a design cycle: the title bar, the parts list with engineering units in
// the panel that the schematic left on the canvas, and the question whether to do another
// design, answered with Y (return) or N (end of the program).
class ResultsPanel {
public:
    // The title bar is the top row over the parts list (80 characters).
    ResultsPanel(TextScreen& screen, GraphicsCanvas& canvas, std::string_view titleBar);

    // Prints the design in the units it is shown in (scaled in locals; the design is not
    // changed). Returns on Y; N ends the program.
    void showPartsList(const DesignRecord& record);

private:
    void waitForAnswer();

    TextScreen& screen_;
    GraphicsCanvas& canvas_;
    std::string_view titleBar_;
};

} // namespace molveran
