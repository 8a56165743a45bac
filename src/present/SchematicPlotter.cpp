#include "present/SchematicPlotter.h"

namespace molveran {

SchematicPlotter::SchematicPlotter(TextScreen& screen, GraphicsCanvas& canvas) : screen_(screen), canvas_(canvas) {}

void SchematicPlotter::drawSchematic(DesignRecord&) {}

} // namespace molveran
