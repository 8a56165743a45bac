#pragma once

#include "platform/image/IndexedImage.h"
#include "simulate/Spread.h"

#include <string>

namespace molveran {

// The frequencies of a spread's builds as a histogram: how many builds land in each band of
// frequencies, the frequency asked for marked with the 5 % bands beside it, and the 5th to
// 95th percentile shaded; the title above (its lines parted by line ends). `width` pixels wide
// (at least 480), half that high (at least 320). A bar for each fortieth of the range shown.
IndexedImage plotSpread(const SpreadResult& spread, double askedHertz, const std::string& title,
                        int width = 800);

} // namespace molveran
