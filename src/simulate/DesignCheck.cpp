/*
 * Runs simulations in child processes and turns what they send into results. A caller creates a
 * DesignCheck, then calls advance() whenever the descriptor is readable or the deadline has come;
 * the bytes gather in reply_ until the output ends, when finish() decodes and judges them.
 * Failures and overruns leave by other ways, but all of them meet in stopped(), which marks the
 * end and lets the process go. checkDesign and checkAll are waiting loops around this, for one
 * request and for many.
 */
#include "simulate/DesignCheck.h"

#include "platform/DataDirectory.h"
#include "simulate/WorkerReply.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace molveran {

namespace {

// A reply larger than this is not one of molveran-simulate's (its waveforms are at most a few
// megabytes): the check fails rather than take all memory.
constexpr std::size_t largestReply = std::size_t{64} << 20;

// The simulation gets this long beyond its own time limit to say it has stopped.
constexpr std::chrono::milliseconds grace{1000};

// Seventeen significant digits bring a double back exactly, so the child works with the same
// bounds as this process.
std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

std::filesystem::path simulationProgram() {
    const std::filesystem::path data = programDataDirectory(); // PREFIX/share/molveran
    return data.parent_path().parent_path() / "libexec" / "molveran" / "molveran-simulate";
}

// deadline_ is computed from started_, so started_ must stay declared before it. With the default
// limits it falls 6 s after the start: 5000 ms and the grace of 1000 ms.
DesignCheck::DesignCheck(CheckRequest request, CheckLimits limits)
    : request_(std::move(request)), limits_(limits), started_(std::chrono::steady_clock::now()),
      deadline_(started_ + limits.time + grace) {
    // Taken from request_, since the parameter has been moved from by now.
    const RunLimits run = runLimits(request_.design, limits_);
    const std::string program = simulationProgram().string();
    try {
        process_.emplace(program,
                         std::vector<std::string>{
                             "--period",
                             number(run.period),
                             "--supply",
                             number(run.supply),
                             "--end",
                             number(run.end),
                             "--points",
                             std::to_string(run.points),
                             "--processor-milliseconds",
                             std::to_string(limits_.processorTime.count()),
                             "--milliseconds",
                             std::to_string(limits_.time.count()),
                             "--memory",
                             std::to_string(limits_.memoryBytes),
                         },
                         request_.netlist);
    } catch (const ChildProcessError& e) {
        // This leaves finished_ set and no process, so fd() gives -1 and the first advance()
        // returns true.
        fail(std::string("cannot start the simulation: ") + e.what());
    }
}

DesignCheck::~DesignCheck() = default;

int DesignCheck::fd() const {
    return process_ ? process_->fd() : -1;
}

void DesignCheck::cancel() {
    // finished_ stays as it is, so after this advance() keeps returning false for a check that had
    // not ended; a loop waiting for true must drop the check as well.
    process_.reset();
}

void DesignCheck::fail(std::string why) {
    result_ = CheckResult{};
    result_.state = CheckResult::State::Failed;
    result_.failure = std::move(why);
    stopped();
}

// Call this after result_ has been assigned, since assigning it whole would wipe out `took`.
void DesignCheck::stopped() {
    result_.took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started_);
    finished_ = true;
    process_.reset();
}

void DesignCheck::unfinishedRun(SimulationRun run) {
    result_ = judgeRun(request_, std::move(run), limits_);
    stopped();
}

bool DesignCheck::advance() {
    if (finished_ || !process_) {
        return finished_;
    }
    if (process_->read(reply_)) {
        finish(process_->status());
        return true;
    }
    if (reply_.size() > largestReply) {
        fail("the simulation sent more than a check's result");
        return true;
    }
    // Tested after reading, so an answer already complete in the pipe counts even when the host
    // calls late.
    if (std::chrono::steady_clock::now() >= deadline_) {
        SimulationRun run;
        run.end = RunEnd::OverTime;
        unfinishedRun(std::move(run));
        return true;
    }
    return false;
}

void DesignCheck::finish(int status) {
    std::optional<WorkerReply> reply = decodeReply(reply_);
    // The encoded waveforms can take megabytes; they are let go before the decoded run is judged.
    reply_.clear();
    reply_.shrink_to_fit();
    if (!reply) {
        if (ChildProcess::ranOutOfProcessorTime(status)) {
            // Its processor time ran out before it could stop itself: it did not finish.
            SimulationRun run;
            run.end = RunEnd::OverTime;
            unfinishedRun(std::move(run));
            return;
        }
        fail("the simulation " + ChildProcess::describe(status) + " without a result");
        return;
    }
    if (!reply->run) {
        fail(reply->error);
        // Set after fail(), which replaces the whole result and would lose the log.
        result_.log = std::move(reply->log);
        return;
    }
    result_ = judgeRun(request_, std::move(*reply->run), limits_);
    result_.log = std::move(reply->log);
    stopped();
}

CheckResult checkDesign(CheckRequest request, CheckLimits limits) {
    DesignCheck check(std::move(request), limits);
    while (!check.advance()) {
        waitForInput(check.fd(), check.deadline());
    }
    return check.result();
}

std::vector<CheckResult> checkAll(std::vector<CheckRequest> requests, CheckLimits limits,
                                  int jobs) {
    if (jobs <= 0) {
        // hardware_concurrency() may return 0 where the number is unknown; one job then still
        // runs.
        jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    }
    // Sized at once and filled by index, so the order in which checks end does not matter.
    std::vector<CheckResult> results(requests.size());
    std::vector<std::pair<std::size_t, std::unique_ptr<DesignCheck>>> running;
    std::size_t next = 0;
    while (next < requests.size() || !running.empty()) {
        while (next < requests.size() && running.size() < static_cast<std::size_t>(jobs)) {
            // Held by pointer because a DesignCheck cannot be moved, which erasing from the vector
            // would need.
            running.emplace_back(next,
                                 std::make_unique<DesignCheck>(std::move(requests[next]), limits));
            ++next;
        }
        std::vector<int> fds;
        auto deadline = std::chrono::steady_clock::time_point::max();
        for (auto it = running.begin(); it != running.end();) {
            if (it->second->advance()) {
                results[it->first] = it->second->result();
                it = running.erase(it);
                continue;
            }
            fds.push_back(it->second->fd());
            deadline = std::min(deadline, it->second->deadline());
            ++it;
        }
        // Waits only when no further check could start. With 2 jobs and 3 requests, the first to
        // end leaves a free place, so the loop goes round and starts the third without waiting.
        if (!running.empty() &&
            (next >= requests.size() || running.size() >= static_cast<std::size_t>(jobs))) {
            waitForAnyInput(fds, deadline);
        }
    }
    return results;
}

} // namespace molveran
