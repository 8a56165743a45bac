#include "screen/NumberText.h"

namespace molveran {

std::string formatNumber(float) { return " 0"; }

double parseNumber(std::string_view) { return 0; }

} // namespace molveran
