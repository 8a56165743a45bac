#pragma once

#include "control/DesignRecord.h"
#include "screen/GraphicsCanvas.h"
#include "screen/TextScreen.h"

namespace molveran {

class SchematicPlotter {
public:
    SchematicPlotter(TextScreen& screen, GraphicsCanvas& canvas);

    void drawSchematic(DesignRecord& record);

private:
    TextScreen& screen_;
    GraphicsCanvas& canvas_;
};

} // namespace molveran
