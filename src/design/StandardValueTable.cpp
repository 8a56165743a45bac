#include "design/StandardValueTable.h"

#include <utility>

namespace molveran {

StandardValueTable::StandardValueTable(TextScreen& screen, std::filesystem::path dataDirectory)
    : screen_(screen), dataDirectory_(std::move(dataDirectory)) {}

void StandardValueTable::roundToStandardValues(std::string_view, DesignRecord&) {}

} // namespace molveran
