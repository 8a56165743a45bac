/*
 * Feeds texts in the form of ngspice output to readPrintedMeasurements and checks the two results
 * it gives back: a map from measurement name to value and a list of the names that failed. A table
 * row holds one whole output and is parsed on its own.
 */
#include "netlist/PrintedMeasurements.h"

#include <gtest/gtest.h>

namespace molveran {
namespace {

// Lines as ngspice prints them in batch mode, and what is taken of each.
TEST(PrintedMeasurements, TakesValuesAndFailuresAndPassesOverTheRest) {
    struct Case {
        const char* name;
        const char* output;
        std::map<std::string, double> values;
        std::vector<std::string> failed;
    };
    const Case cases[] = {
        {"a value", "frequency           =  2.04814e+01\n", {{"frequency", 20.4814}}, {}},
        {"a failure", "duty_cycle          =   failed\n", {}, {"duty_cycle"}},
        {"more words after the value",
         "swing               =  8.344124e+00 from=  1.5e+00 to=  2.0e+00\n",
         {{"swing", 8.344124}},
         {}},
        {"not a measurement", "Note: not a measurement = x\nfrequency = 12abc\n", {}, {}},
        {"the last line without its end", "a = 1\nb = 2", {{"a", 1}, {"b", 2}}, {}},
        {"nothing", "", {}, {}},
    };
    for (const Case& c : cases) {
        PrintedMeasurements printed = readPrintedMeasurements(c.output);
        // The doubles are compared exactly: 2.04814e+01 and 20.4814 are the same decimal number,
        // so they convert to the same double.
        EXPECT_EQ(printed.values, c.values) << c.name;
        EXPECT_EQ(printed.failed, c.failed) << c.name;
    }
}

} // namespace
} // namespace molveran
