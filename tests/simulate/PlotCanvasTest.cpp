// What the checker's plots share: the title's lines.

#include "simulate/PlotCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molveran {
namespace {

// Checks titleLines against a table of titles, in which a title with n line ends makes n + 1
// lines.
TEST(PlotTitle, IsDrawnInTheLinesItsLineEndsMake) {
    struct Case {
        std::string title;
        std::vector<std::string> lines;
    };
    // Empty lines count too: an empty title still makes one, and the line end that closes "a\n"
    // opens a second.
    for (const Case& c : std::vector<Case>{
             {"", {""}},
             {"NPN 9 V, 1 kHz, 5 % resistors", {"NPN 9 V, 1 kHz, 5 % resistors"}},
             {"NPN 9 V\nholds: 1.02 kHz", {"NPN 9 V", "holds: 1.02 kHz"}},
             {"a\n\nb", {"a", "", "b"}},
             {"a\n", {"a", ""}},
         }) {
        EXPECT_EQ(titleLines(c.title), c.lines) << c.title;
    }
}

} // namespace
} // namespace molveran
