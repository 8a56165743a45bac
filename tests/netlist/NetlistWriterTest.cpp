/*
 * Checks the netlist text written for a design against the design record it came from. Form
 * answers are replayed into a record, the model card of the record's transistor is read from the
 * test data directory, and both go to NetlistWriter. The text is then taken apart again into
 * element words and dot lines, so the tests compare connections and values rather than a whole
 * stored netlist. Component values are compared for exact equality, which rests on the number
 * format that two further tests check by itself. The last test ties the transistor selection to
 * the cards and their polarity.
 */
#include "netlist/NetlistWriter.h"

#include "design/TransistorSelector.h"
#include "netlist/AnswerNames.h"
#include "netlist/FormReplay.h"
#include "netlist/ModelCard.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace molveran {
namespace {

// The element lines of a netlist by name: the words after the name.
std::map<std::string, std::vector<std::string>> elements(const std::string& netlist) {
    std::map<std::string, std::vector<std::string>> found;
    std::istringstream lines(netlist);
    std::string line;
    bool title = true;
    while (std::getline(lines, line)) {
        // The title need not begin with '*', so without this skip its first word would be taken
        // for an element.
        if (title) { // the first line of a netlist is its title
            title = false;
            continue;
        }
        // A '+' line is skipped too, not joined to the line before, so an element is seen whole
        // only if it stands on one line.
        if (line.empty() || line[0] == '*' || line[0] == '.' || line[0] == '+') {
            continue;
        }
        std::istringstream words(line);
        std::string name;
        words >> name;
        std::vector<std::string> rest;
        for (std::string w; words >> w;) {
            rest.push_back(w);
        }
        // A repeated name fails the test but does not stop the parse; the later line then replaces
        // the earlier one in the map.
        EXPECT_EQ(found.count(name), 0u) << "element " << name << " twice";
        found[name] = rest;
    }
    return found;
}

// The lines of the netlist that begin with the text.
std::vector<std::string> linesStarting(const std::string& netlist, const std::string& start) {
    std::vector<std::string> found;
    std::istringstream lines(netlist);
    for (std::string line; std::getline(lines, line);) {
        // Matches at position 0 only, so the text found further along a line does not count.
        if (line.rfind(start, 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// Reads straight to single precision, with no rounding through double on the way, so the result
// can be compared with a record's float by equality. The whole text must be a number: "12.1k"
// leaves the k unread and fails.
float single(const std::string& text) {
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    EXPECT_EQ(*end, '\0') << "not a plain number: " << text;
    return value;
}

// The answers go in the order the form asks for them: type, supply, frequency, tolerance. The
// check is an EXPECT because ASSERT cannot be used in a function that returns a value; after a
// failure the record is still returned.
DesignRecord designed(std::string type, std::string supply, std::string frequency,
                      std::string tolerance) {
    FormAnswers answers{
        {std::move(type), std::move(supply), std::move(frequency), std::move(tolerance)}};
    ReplayResult result = FormReplay(MOLVERAN_TEST_DATA_DIR).replay(answers);
    EXPECT_EQ(result.outcome, ReplayResult::Outcome::Designed) << result.message;
    return result.record;
}

// With no card the EXPECT fails but the function goes on, so an empty text stands in to avoid
// dereferencing an empty optional.
std::string netlistOf(const DesignRecord& record) {
    ModelCardRead card =
        ModelCard::read(MOLVERAN_TEST_DATA_DIR, record.transistorPart, record.isPnp);
    EXPECT_TRUE(card) << card.problem;
    return NetlistWriter().write(record, card.text.value_or(""), "caption");
}

// The answers as text, just as they are typed into the form. The sign of the supply goes with the
// type: positive for "n", negative for "p".
struct CircuitCase {
    const char* type;
    const char* supply;
    const char* frequency;
    const char* tolerance;
};

// Holds no state of its own; each case runs through both of the TEST_P bodies below.
class NetlistOfDesign : public testing::TestWithParam<CircuitCase> {};

// The case in test names and reports: its answers.
void PrintTo(const CircuitCase& c, std::ostream* out) {
    *out << test::answersName(
        std::vector<std::string_view>{c.type, c.supply, c.frequency, c.tolerance});
}

// The circuit of the schematic with the record's own values, read back to the last bit.
TEST_P(NetlistOfDesign, HoldsTheRecordsValuesInTheSchematicsCircuit) {
    const CircuitCase& c = GetParam();
    const DesignRecord record = designed(c.type, c.supply, c.frequency, c.tolerance);
    const std::string netlist = netlistOf(record);
    // Not const, because the lookups below use operator[]. A missing element then yields an empty
    // list of words, which the size checks report.
    auto parts = elements(netlist);
    const std::string model = ModelCard::modelName(record.transistorPart);

    // One supply, four resistors, two capacitors and two transistors; an element too many fails as
    // well as one too few.
    ASSERT_EQ(parts.size(), 9u) << netlist;
    // The supply as entered: negative for a PNP design.
    const float supply = record.supplyVolts;
    EXPECT_EQ(supply < 0, record.isPnp);
    const auto& source = parts["VCC"];
    ASSERT_EQ(source.size(), 4u);
    EXPECT_EQ(source[0], "vcc");
    EXPECT_EQ(source[1], "0");
    EXPECT_EQ(source[2], "DC");
    EXPECT_EQ(single(source[3]), supply);

    struct Two {
        const char* name;
        const char* a;
        const char* b;
        float value;
    };
    // The capacitors cross between the halves: C1 runs from out2, the collector of Q1, to base2,
    // the base of Q2, and C2 from out1 to base1. The two collector resistors share one value, as
    // do the two base resistors and the two capacitors.
    for (const Two& t : {Two{"R1", "vcc", "out2", record.collectorResistor},
                         Two{"R2", "vcc", "base2", record.baseResistor},
                         Two{"R3", "vcc", "base1", record.baseResistor},
                         Two{"R4", "vcc", "out1", record.collectorResistor},
                         Two{"C1", "out2", "base2", record.timingCapacitor},
                         Two{"C2", "out1", "base1", record.timingCapacitor}}) {
        const auto& words = parts[t.name];
        ASSERT_EQ(words.size(), 3u) << t.name;
        EXPECT_EQ(words[0], t.a) << t.name;
        EXPECT_EQ(words[1], t.b) << t.name;
        EXPECT_EQ(single(words[2]), t.value) << t.name << " " << words[2];
    }
    // Collector, base, emitter: each base driven from the other side's capacitor.
    EXPECT_EQ(parts["Q1"], (std::vector<std::string>{"out2", "base1", "0", model}));
    EXPECT_EQ(parts["Q2"], (std::vector<std::string>{"out1", "base2", "0", model}));
    // The card's definition must be in the netlist exactly once, under the name that Q1 and Q2
    // use. The bracket in the text searched for makes the polarity match as a whole word.
    EXPECT_EQ(linesStarting(netlist, ".model " + model + (record.isPnp ? " PNP(" : " NPN(")).size(),
              1u)
        << netlist;
}

// Forty periods, in steps of a two-hundredth of a period; the edges timed are those of Q2
// turning on, towards ground, at half the supply.
TEST_P(NetlistOfDesign, SimulatesFortyPeriodsAndTimesTheEdgesAtHalfTheSupply) {
    const CircuitCase& c = GetParam();
    const DesignRecord record = designed(c.type, c.supply, c.frequency, c.tolerance);
    const std::string netlist = netlistOf(record);

    auto tran = linesStarting(netlist, ".tran ");
    ASSERT_EQ(tran.size(), 1u);
    // Skips the six characters of ".tran " to leave the numbers.
    std::istringstream words(tran[0].substr(6));
    // start begins at -1 and largest at 0, values the checks below reject, so a line that lacks
    // either number fails.
    double step = 0, stop = 0, start = -1, largest = 0;
    words >> step >> stop >> start >> largest;
    const double period = 1.0 / record.frequencyHz;
    // At 20 Hz the period is 0.05 s, so stop is 2 s and step 0.25 ms. Dividing by the period keeps
    // the tolerance relative, which suits 0.001 Hz and 112 MHz alike.
    EXPECT_NEAR(stop / period, 40.0, 1e-4);
    EXPECT_NEAR(step / period, 1.0 / 200, 1e-8);
    EXPECT_EQ(start, 0.0);
    // The largest internal step equals the output step, so the simulator cannot stride over an
    // edge in longer steps of its own.
    EXPECT_EQ(largest, step);

    const float supply = record.supplyVolts;
    // A transistor turning on pulls its collector to ground: down from a positive supply, but up
    // from a negative one. The level is 6 V for a 12 V supply and -6 V for -12 V.
    const std::string edge = record.isPnp ? "RISE" : "FALL";
    for (const std::string& m : linesStarting(netlist, ".meas tran q2o")) {
        const auto at = m.find("=");
        // Must stop here when there is no '=': npos + 1 wraps to 0, and the number would be read
        // from the start of the line.
        ASSERT_NE(at, std::string::npos) << m;
        // strtod stops at the first character that is not part of the number, so the rest of the
        // line does no harm.
        EXPECT_NEAR(std::strtod(m.c_str() + at + 1, nullptr), supply / 2, 1e-5) << m;
        EXPECT_NE(m.find(" " + edge + "="), std::string::npos) << m;
    }
    // The space at the end of each text makes the measurement's name match whole. The simulation
    // tests look these results up by the same names.
    EXPECT_EQ(linesStarting(netlist, ".meas tran frequency ").size(), 1u);
    EXPECT_EQ(linesStarting(netlist, ".meas tran duty_cycle ").size(), 1u);
    EXPECT_EQ(linesStarting(netlist, ".meas tran swing ").size(), 1u);
    // Holding one base at 0 at the start makes the two equal halves begin unequal, so that they do
    // not simply settle in balance.
    EXPECT_EQ(linesStarting(netlist, ".ic v(base1)=0").size(), 1u);
    EXPECT_EQ(netlist.substr(netlist.size() - 5), ".end\n");
}

// Both polarities, with supplies from 3 to 40 V and from -3 to -80 V, frequencies from 0.001 Hz to
// 112 MHz and all three tolerances used here. 33.3 has no exact binary form, so it also tries the
// rounding.
INSTANTIATE_TEST_SUITE_P(
    Designs, NetlistOfDesign,
    testing::Values(CircuitCase{"n", "12", "20", "1"}, CircuitCase{"n", "3", "112000000", "5"},
                    CircuitCase{"n", "40", "0.001", "10"}, CircuitCase{"p", "-3", "10000", "1"},
                    CircuitCase{"p", "-12", "20", "5"}, CircuitCase{"p", "-80", "33.3", "10"}),
    [](const auto& info) {
        const CircuitCase& c = info.param;
        return test::answersName(
            std::vector<std::string_view>{c.type, c.supply, c.frequency, c.tolerance});
    });

TEST(NetlistWriter, ExactTextReadsBackAsTheSameSingle) {
    // 11999.999f is the single just below 12000; a form cut to six digits would print 12000 and
    // read back as a different value.
    for (float v :
         {1e-4f, 1e-6f, 1e-7f, 1e-9f, 1e-10f, 1e-11f, 5e-12f, 12100.0f, 35700.0f, 0.7142857f,
          1.62e6f, 7142857.0f, 0.003f, 0.0010000000474974513f, 11999.999f, -80.0f}) {
        EXPECT_EQ(single(NetlistWriter::exact(v)), v) << NetlistWriter::exact(v);
    }
    // Whichever of the plain and exponent forms is shorter is used: "12100" beats "1.21e+04", and
    // "1e-06" beats "0.000001".
    EXPECT_EQ(NetlistWriter::exact(12100.0f), "12100");
    EXPECT_EQ(NetlistWriter::exact(1e-6f), "1e-06");
}

// The text is the standard library's shortest form to the character, for every kind of value:
// powers of two (whose gap below is narrower than above), values across the whole range of
// single precision, negative ones, and the ends.
TEST(NetlistWriter, ExactTextIsTheStandardShortestForm) {
    // to_chars without a format gives the shortest text that reads back to the same value. It
    // writes no terminating NUL, so the string is built from the two ends.
    auto standard = [](float v) {
        char text[64];
        auto [end, error] = std::to_chars(text, text + sizeof text, v);
        EXPECT_EQ(error, std::errc{});
        return std::string(text, end);
    };
    // Among these are the largest finite value, the smallest normal one and the smallest of all,
    // 1e-45f. 1e5f and 123456.0f fall on different sides of the choice between exponent and plain
    // form. 16777217 is 2^24 + 1, which a single cannot hold, so it rounds to a neighbour.
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 0.1f,
                                 1e5f,
                                 1e6f,
                                 123456.0f,
                                 1234567.0f,
                                 1e-5f,
                                 0.0001f,
                                 7142857.0f,
                                 3.4028235e38f,
                                 1.17549435e-38f,
                                 1e-45f,
                                 16777216.0f,
                                 16777217.0f,
                                 9.999999e-5f};
    // From the smallest subnormal, 2^-149, to the largest power of two in range, 2^127.
    for (int e = -149; e <= 127; ++e) {
        values.push_back(std::ldexp(1.0f, e));
    }
    // About 140,000 bit patterns spread over every positive finite value.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 15013) {
        // The loop's bound, 0x7f800000, is the bit pattern of infinity, so each pattern below it
        // is a finite value.
        values.push_back(std::bit_cast<float>(bits));
    }
    int wrong = 0;
    for (float v : values) {
        for (float signedValue : {v, -v}) {
            const std::string ours = NetlistWriter::exact(signedValue);
            // The count goes up for each mismatch, but only the first ten are reported, so a
            // broken format does not flood the log with many thousands of failures.
            if (ours != standard(signedValue) && ++wrong <= 10) {
                ADD_FAILURE() << std::bit_cast<std::uint32_t>(signedValue) << ": " << ours
                              << " where the standard form is " << standard(signedValue);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

// Every part the selection can choose has its card, and the card defines the model by the name
// and polarity the netlist uses.
TEST(ModelCard, EveryPartTheSelectionChoosesHasItsCard) {
    const TransistorSelector selector;
    for (float supply : {3.0f, 12.0f, 15.0f, 15.5f, 40.0f, -3.0f, -12.0f, -15.0f, -15.5f, -80.0f}) {
        DesignRecord record;
        // Only the supply and the polarity are filled in before the selection; it hands back a
        // record with the part chosen.
        record.supplyVolts = supply;
        record.isPnp = supply < 0;
        record = record.isPnp ? selector.selectPnpTransistor(record)
                              : selector.selectNpnTransistor(record);
        ModelCardRead card =
            ModelCard::read(MOLVERAN_TEST_DATA_DIR, record.transistorPart, record.isPnp);
        // Stops here on a failed read, since the card's text is dereferenced below.
        ASSERT_TRUE(card) << card.problem;
        // For the 2N5089 this is ".model Q2N5089 NPN(", the same form the circuit test looks for
        // in the netlist.
        const std::string definition = ".model " + ModelCard::modelName(record.transistorPart) +
                                       (record.isPnp ? " PNP(" : " NPN(");
        EXPECT_NE(card.text->find(definition), std::string::npos) << record.transistorPart;
        // The same card for a design of the other polarity is refused.
        EXPECT_FALSE(ModelCard::read(MOLVERAN_TEST_DATA_DIR, record.transistorPart, !record.isPnp));
    }
    // A part without a usable card comes back as a result that tests false, not as an exception.
    EXPECT_FALSE(ModelCard::read(MOLVERAN_TEST_DATA_DIR, "2N2222", false));
}

} // namespace
} // namespace molveran
