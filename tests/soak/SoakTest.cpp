// Ten thousand design cycles through the whole program on a scripted host: NPN and PNP in
// turn, every transistor row, every capacitor band, all three tables, refusals and S at each
// question among them. After the first cycles the memory in use stays where it is, the time
// per cycle stays where it is, and every design comes out as the first one of its kind did.

#include "DesignScript.h"
#include "SoakRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#ifndef MOLVERAN_SOAK_CYCLES
#define MOLVERAN_SOAK_CYCLES 10000
#endif

#if defined(__SANITIZE_ADDRESS__)
#define MOLVERAN_SOAK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOLVERAN_SOAK_ASAN 1
#endif
#endif

namespace molveran {
namespace {

using soak::Sample;
using soak::Scenario;

constexpr int cycles = MOLVERAN_SOAK_CYCLES;
constexpr int sampleEvery = 50;
constexpr int warmUp = 100; // the first cycles may still fill caches and pools

// Processor time per cycle of each stretch of sampleEvery cycles from the sample at `from` on.
std::vector<double> msPerCycle(const std::vector<Sample>& samples, std::size_t from,
                               std::size_t to) {
    std::vector<double> ms;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < samples.size(); ++i) {
        ms.push_back((samples[i].cpuSeconds - samples[i - 1].cpuSeconds) * 1000.0 /
                     (samples[i].cycle - samples[i - 1].cycle));
    }
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The samples after the warm-up.
std::vector<Sample> steady(const soak::SoakReport& r) {
    std::vector<Sample> s;
    for (const Sample& x : r.samples) {
        if (x.cycle >= warmUp) {
            s.push_back(x);
        }
    }
    return s;
}

void expectEveryCycleRan(const soak::SoakReport& r) {
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.cycles, cycles);
    EXPECT_EQ(r.designs + r.startOvers, cycles);
    EXPECT_EQ(r.mismatches, 0) << r.firstMismatch;
}

void expectCoverage(const soak::SoakReport& r) {
    EXPECT_GT(r.npnDesigns, cycles / 3);
    EXPECT_GT(r.pnpDesigns, cycles / 3);
    EXPECT_EQ(r.parts,
              (std::set<std::string>{"2N918", "2N5089", "2N3904", "MPSA56", "2N5087", "2N3906"}));
    EXPECT_EQ(r.capacitors.size(), 7u);
    EXPECT_EQ(r.tables.size(), 3u);
    for (const auto& [table, designs] : r.tables) {
        EXPECT_GT(designs, cycles / 10) << table;
    }
    EXPECT_GT(r.startOvers, cycles / 20);
    EXPECT_GT(r.refusals, cycles / 5);
    // Each refusal beeps once, and nothing else does.
    EXPECT_EQ(r.bells, r.refusals);
}

void expectFlatHeap(const soak::SoakReport& r) {
    const auto s = steady(r);
    ASSERT_GE(s.size(), 4u);
    auto [low, high] = std::minmax_element(
        s.begin(), s.end(), [](const auto& a, const auto& b) { return a.heapBytes < b.heapBytes; });
    // Two bytes kept per cycle would show as 20 KB over ten thousand cycles.
    EXPECT_LE(high->heapBytes - low->heapBytes, 4096u)
        << "heap in use from " << low->heapBytes << " (cycle " << low->cycle << ") to "
        << high->heapBytes << " (cycle " << high->cycle << ")";
    EXPECT_LE(s.back().heapBytes, s.front().heapBytes + 1024u);
}

void expectFlatResidentSet(const soak::SoakReport& r) {
#ifdef MOLVERAN_SOAK_ASAN
    // AddressSanitizer keeps freed memory in quarantine, so the resident size grows there.
    (void)r;
#else
    const auto s = steady(r);
    ASSERT_GE(s.size(), 4u);
    ASSERT_GT(s.front().residentBytes, 0u);
    auto [low, high] = std::minmax_element(s.begin(), s.end(), [](const auto& a, const auto& b) {
        return a.residentBytes < b.residentBytes;
    });
    EXPECT_LE(high->residentBytes - low->residentBytes, 256u * 1024u)
        << "resident from " << low->residentBytes << " (cycle " << low->cycle << ") to "
        << high->residentBytes << " (cycle " << high->cycle << ")";
#endif
}

void expectFlatTime(const soak::SoakReport& r) {
    // Medians of stretches of cycles, early against late, in this thread's processor time:
    // work that grew with the cycles run (a list searched, a history kept) shows as a rising
    // ratio, while a busy machine moves both alike. The bound is loose on purpose.
    const auto& samples = r.samples;
    const std::size_t n = samples.size();
    ASSERT_GE(n, 8u);
    const std::size_t firstSteady = warmUp / sampleEvery + 1;
    const std::size_t quarter = std::max<std::size_t>((n - firstSteady) / 4, 2);
    double early = median(msPerCycle(samples, firstSteady, firstSteady + quarter));
    double late = median(msPerCycle(samples, n - quarter, n));
    ::testing::Test::RecordProperty("early_ms_per_cycle", std::to_string(early));
    ::testing::Test::RecordProperty("late_ms_per_cycle", std::to_string(late));
    ASSERT_GT(early, 0);
    EXPECT_LE(late, 2.5 * early) << "early " << early << " ms per cycle, late " << late;
}

// One run serves every check: it is the long part.
TEST(Soak, ManyDesignCyclesLeaveMemoryAndTimePerCycleFlat) {
    soak::SoakOptions options;
    options.cycles = cycles;
    options.sampleEvery = sampleEvery;
    options.dataDirectory = MOLVERAN_TEST_DATA_DIR;
    const soak::SoakReport r = soak::runSoak(options);
    {
        SCOPED_TRACE("every cycle ran");
        expectEveryCycleRan(r);
    }
    {
        SCOPED_TRACE("coverage");
        expectCoverage(r);
    }
    {
        SCOPED_TRACE("heap in use");
        expectFlatHeap(r);
    }
    {
        SCOPED_TRACE("resident set");
        expectFlatResidentSet(r);
    }
    {
        SCOPED_TRACE("time per cycle");
        expectFlatTime(r);
    }
}

TEST(SoakScenarios, SAtEveryQuestionAndTheRepeatAnswerLastOfAFinishedDesign) {
    std::set<int> questions;
    for (int n = 0; n < Scenario::period; ++n) {
        Scenario s = Scenario::forCycle(n);
        questions.insert(s.startOverAt);
        EXPECT_EQ(s.keys().back(), s.finishes() ? 'y' : '\r') << n;
    }
    EXPECT_EQ(questions, (std::set<int>{0, 1, 2, 3, 4}));
}

} // namespace
} // namespace molveran
