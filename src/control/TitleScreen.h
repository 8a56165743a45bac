#pragma once

#include "screen/TextScreen.h"

namespace molveran {

// The banner, the framed title and the description, shown once before the first design.
class TitleScreen {
public:
    explicit TitleScreen(TextScreen& screen) : screen_(screen) {}

    // Returns once the user has typed a line (which is discarded).
    void showTitleScreen();

private:
    TextScreen& screen_;
};

} // namespace molveran
