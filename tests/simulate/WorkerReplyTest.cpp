// What the simulation's process sends back, read as it was written; anything cut short or
// foreign is not a reply.

#include "simulate/WorkerReply.h"

#include <gtest/gtest.h>

#include <string>

namespace molveran {
namespace {

WorkerReply aRun() {
    WorkerReply reply;
    SimulationRun run;
    run.end = RunEnd::Latched;
    run.measurements = {{"frequency", 20.4814}, {"swing", 1.0 / 3}};
    run.failed = {"duty_cycle"};
    run.traces.time = {0, 1e-3, 2.5e-3};
    run.traces.out1 = {9, 0.1, -1e-300};
    run.traces.out2 = {0.1, 9, 4.5};
    run.traces.base1 = {0, 0.7, 0.71};
    run.traces.base2 = {0.7, -8.2, 0.5};
    reply.run = run;
    reply.log = "stdout a line\nstderr another, with\nline ends and \"quotes\"\n";
    return reply;
}

TEST(WorkerReply, ARunComesBackAsItWent) {
    const WorkerReply sent = aRun();
    std::optional<WorkerReply> got = decodeReply(encodeReply(sent));
    ASSERT_TRUE(got);
    ASSERT_TRUE(got->run);
    EXPECT_EQ(got->run->end, RunEnd::Latched);
    EXPECT_EQ(got->run->measurements, sent.run->measurements);
    EXPECT_EQ(got->run->failed, sent.run->failed);
    EXPECT_EQ(got->run->traces.time, sent.run->traces.time);
    EXPECT_EQ(got->run->traces.out1, sent.run->traces.out1);
    EXPECT_EQ(got->run->traces.out2, sent.run->traces.out2);
    EXPECT_EQ(got->run->traces.base1, sent.run->traces.base1);
    EXPECT_EQ(got->run->traces.base2, sent.run->traces.base2);
    EXPECT_EQ(got->log, sent.log);
}

TEST(WorkerReply, AFailureComesBackAsOneLine) {
    WorkerReply sent;
    sent.error = "ngspice did not take the netlist:\nunknown model";
    sent.log = "stderr unknown model\n";
    std::optional<WorkerReply> got = decodeReply(encodeReply(sent));
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->run);
    EXPECT_EQ(got->error, "ngspice did not take the netlist: unknown model");
    EXPECT_EQ(got->log, sent.log);
}

TEST(WorkerReply, NothingCutShortOrForeignIsAReply) {
    const std::string whole = encodeReply(aRun());
    for (std::size_t length = 0; length < whole.size(); ++length) {
        EXPECT_FALSE(decodeReply(whole.substr(0, length))) << "cut at " << length;
    }
    EXPECT_FALSE(decodeReply("hello\n"));
    EXPECT_FALSE(decodeReply("molveran-simulate 1\nend sideways\ndone\n"));
    EXPECT_FALSE(decodeReply("molveran-simulate 1\ntraces 99999999999\ndone\n"));
    EXPECT_FALSE(decodeReply("molveran-simulate 1\nlog 100\nshort\ndone\n"));
    EXPECT_FALSE(decodeReply("molveran-simulate 1\ndone\n")) << "neither a run nor an error";
}

// A run that finished or stopped at rest is judged by the last points of its waveforms: one
// that comes without them is a failed check, said in one line, and the log stays. A run stopped
// at a limit may have reached no point.
TEST(WorkerReply, ARunThatEndedByItselfWithoutWaveformsIsAFailure) {
    const std::string traces = "traces 1\n" + std::string(5 * sizeof(double), '\0') + "\n";
    const std::string log = "log 3\nabc\ndone\n";
    for (const std::string& body : {"end finished\n" + log, "end latched\ntraces 0\n\n" + log,
                                    "end finished\n" + traces + log}) {
        std::optional<WorkerReply> got = decodeReply("molveran-simulate 1\n" + body);
        ASSERT_TRUE(got) << body;
        EXPECT_FALSE(got->run) << body;
        EXPECT_EQ(got->error, "the simulation sent a result without its waveforms");
        EXPECT_EQ(got->log, "abc");
    }
    for (const char* end : {"time", "budget"}) {
        std::optional<WorkerReply> got =
            decodeReply("molveran-simulate 1\nend " + std::string(end) + "\ntraces 0\n\n" + log);
        ASSERT_TRUE(got && got->run) << end;
        EXPECT_TRUE(got->run->traces.time.empty());
    }
}

} // namespace
} // namespace molveran
