#pragma once

#include "control/DesignRecord.h"
#include "screen/GraphicsCanvas.h"
#include "screen/TextScreen.h"

namespace molveran {

class ResultsPanel {
public:
    ResultsPanel(TextScreen& screen, GraphicsCanvas& canvas);

    void showPartsList(DesignRecord& record);

private:
    TextScreen& screen_;
    GraphicsCanvas& canvas_;
};

} // namespace molveran
