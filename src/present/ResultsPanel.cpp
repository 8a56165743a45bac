#include "present/ResultsPanel.h"

namespace molveran {

ResultsPanel::ResultsPanel(TextScreen& screen, GraphicsCanvas& canvas) : screen_(screen), canvas_(canvas) {}

void ResultsPanel::showPartsList(DesignRecord&) {}

} // namespace molveran
