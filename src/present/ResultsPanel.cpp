#include "present/ResultsPanel.h"

#include "present/PartsList.h"
#include "screen/ReplyRules.h"

#include <string>

namespace molveran {

namespace {

constexpr int yellow = 14;
constexpr std::string_view repeatPrompt = "Do you wish to do another Y/N ";

} // namespace

ResultsPanel::ResultsPanel(TextScreen& screen, GraphicsCanvas& canvas, std::string_view titleBar)
    : screen_(screen), canvas_(canvas), titleBar_(titleBar) {}

void ResultsPanel::showPartsList(const DesignRecord& record) {
    canvas_.setForegroundColor(yellow);
    screen_.printAt(1, 1, titleBar_);

    for (const PartsListLine& line : partsList(record)) {
        screen_.printAt(line.row, PartsListLine::designatorColumn, line.designator);
        screen_.printAt(line.row, line.valueColumn, line.value);
    }

    screen_.printAt(28, 25, repeatPrompt);
    waitForAnswer();
}

void ResultsPanel::waitForAnswer() {
    // Keys typed ahead are examined in order; anything but Y or N is dropped without a sound.
    // Between polls the loop waits in the host for the next key instead of spinning. Break is
    // handled by the key polling itself, as at a line prompt.
    for (;;) {
        std::string key = screen_.pollKey();
        if (key.empty()) {
            screen_.waitForKeyPress();
            continue;
        }
        std::string answer = screen_.leftChars(upperCase(key), 1);
        if (answer == "Y") {
            return;
        }
        if (answer == "N") {
            screen_.endProgram();
        }
    }
}

} // namespace molveran
