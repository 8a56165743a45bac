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
    // A double-line box on columns 20 to 62 from row top to row bottom.
    void drawBox(int top, int bottom);

    TextScreen& screen_;
};

} // namespace molveran
