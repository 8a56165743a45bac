#include "control/SessionChecks.h"

#include "design/DesignRules.h"
#include "present/PartsList.h"
#include "screen/NumberText.h"

#include <array>
#include <utility>

namespace molveran {

namespace {

// A number as the form's answer shows it, without the sign position's blank.
std::string answerNumber(float value) {
    std::string text = formatNumber(value);
    if (!text.empty() && text.front() == ' ') {
        text.erase(0, 1);
    }
    return text;
}

// The words of a text in lines of at most `width` characters after an indent (a word longer
// than that stands alone on its line).
std::string wrapped(std::string_view text, std::size_t width, std::string_view indent) {
    std::string out;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t space = text.find(' ', start);
        const std::size_t end = space == std::string_view::npos ? text.size() : space;
        const std::string_view word = text.substr(start, end - start);
        start = end + 1;
        if (word.empty()) {
            continue;
        }
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += std::string(indent) + line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + std::string(word);
    }
    if (!line.empty()) {
        out += std::string(indent) + line + "\n";
    }
    return out;
}

// A text that ends as a sentence does.
std::string sentence(std::string_view text) {
    std::string s(text);
    if (!s.empty() && s.back() != '.') {
        s += '.';
    }
    return s;
}

constexpr std::string_view indent = "   ";
constexpr std::size_t textWidth = 76;

} // namespace

SessionChecks::SessionChecks(Host& host, DesignChecker* checker)
    : host_(&host), checker_(checker) {}

SessionChecks::~SessionChecks() {
    detach();
}

void SessionChecks::detach() {
    if (host_ != nullptr && (pending_ || checkDue_)) {
        host_->watch(-1, std::nullopt, nullptr);
    }
    host_ = nullptr;
}

void SessionChecks::designShown(const DesignRecord& design) {
    designs_.push_back({design, std::nullopt, false});
    if (host_ == nullptr) {
        return;
    }
    if (checker_ == nullptr) {
        showStatus();
        return;
    }
    // Typed ahead, the design is left before the host would wait: a simulation started now
    // would be killed unseen, its process the dearest part of a design typed over.
    checkDue_ = true;
    host_->watch(-1, Host::Clock::now(), [this] { startCheck(); });
}

void SessionChecks::startCheck() {
    checkDue_ = false;
    pending_ = checker_->start(designs_.back().design);
    awaitVerdict();
    showStatus();
}

void SessionChecks::designLeft() {
    if (host_ == nullptr) {
        return;
    }
    if (pending_ || checkDue_) {
        // Typed over before its check ended, or began: no verdict of it will show.
        host_->watch(-1, std::nullopt, nullptr);
        pending_.reset();
        checkDue_ = false;
        designs_.back().cancelled = true;
    }
    host_->setStatus({"molveran", ""});
}

void SessionChecks::verdictReady() {
    if (!pending_ || host_ == nullptr) {
        return;
    }
    awaitVerdict();
    if (!pending_) {
        showStatus();
    }
    // (While the search goes on, awaitVerdict has shown the verdict already.)
}

void SessionChecks::awaitVerdict() {
    // What the check has to say now (one that could not even start has finished already);
    // while it runs, the host's wait wakes for it.
    if (std::optional<DesignVerdict> verdict = pending_->take()) {
        const bool more = verdict->searching;
        designs_.back().verdict = std::move(verdict);
        if (!more) {
            pending_.reset();
            return;
        }
        // The verdict is in; the answers nearby that hold follow.
        showStatus();
    }
    host_->watch(pending_->descriptor(), pending_->deadline(), [this] { verdictReady(); });
}

void SessionChecks::showStatus() {
    const Entry& shown = designs_.back();
    host_->setStatus(
        designStatus(shown.design, shown.verdict, pending_ != nullptr, checker_ != nullptr));
}

void SessionChecks::finish(bool waitForLast) {
    detach();
    if (checkDue_) {
        // Ended (N typed ahead) before the program waited at the design: its check is begun
        // now where its verdict is wanted.
        checkDue_ = false;
        if (waitForLast) {
            pending_ = checker_->start(designs_.back().design);
        } else {
            designs_.back().cancelled = true;
        }
    }
    if (!pending_) {
        return;
    }
    if (waitForLast) {
        designs_.back().verdict = pending_->wait();
    } else {
        designs_.back().cancelled = true;
    }
    pending_.reset();
}

std::array<std::string, 4> typedAnswers(const DesignRecord& design) {
    return {design.isPnp ? "P" : "N", answerNumber(design.supplyVolts),
            answerNumber(design.frequencyHz),
            std::to_string(toleranceClassFor(design.tolerancePercent))};
}

std::string answersLine(const DesignRecord& design) {
    const std::array<std::string, 4> typed = typedAnswers(design);
    return std::string(design.isPnp ? "PNP " : "NPN ") + typed[1] + " V " + typed[2] + " Hz " +
           toleranceClassText(design.tolerancePercent);
}

std::string checkCommand(const DesignRecord& design) {
    const std::array<std::string, 4> typed = typedAnswers(design);
    return std::string("molveran-check ") + (design.isPnp ? "p " : "n ") + typed[1] + " " +
           typed[2] + " " + typed[3];
}

std::string checkElsewhere(const DesignRecord& design) {
    return checkCommand(design) + " simulates it and says whether it holds before you build it.";
}

HostStatus designStatus(const DesignRecord& design, const std::optional<DesignVerdict>& verdict,
                        bool checking, bool checked) {
    std::string title = "molveran \u2014 " + answersLine(design);
    std::string line;
    if (verdict) {
        title += ": " + verdict->brief;
        line = verdict->summary;
        if (!verdict->holds && !verdict->suggestions.empty()) {
            // The verdict's first words and the nearest answer that holds: one line has room
            // for both.
            line = line.substr(0, line.find(':')) + ". " + verdict->suggestions.front();
        } else if (!verdict->holds && verdict->searching) {
            line += ". Looking for answers nearby that hold...";
        }
    } else if (checking) {
        title += ": checking\u2026";
        line = "Checking the design by simulation...";
    } else if (!checked) {
        line = "Not checked here: " + checkElsewhere(design);
    }
    return {std::move(title), std::move(line)};
}

std::string sessionSummary(const std::vector<SessionChecks::Entry>& designs, bool checked) {
    if (designs.empty()) {
        return {};
    }
    std::string out = "molveran: " + std::to_string(designs.size()) +
                      (designs.size() == 1 ? " design" : " designs") + " in this session\n";
    int number = 0;
    for (const SessionChecks::Entry& entry : designs) {
        out += "\n" + std::to_string(++number) + ". " + answersLine(entry.design) + "\n";
        for (const std::string& line : partsListText(entry.design)) {
            out += std::string(indent) + line + "\n";
        }
        if (entry.verdict) {
            out += wrapped("Verdict: " + sentence(entry.verdict->summary), textWidth, indent);
            if (!entry.verdict->reason.empty()) {
                out += wrapped("Why: " + sentence(entry.verdict->reason), textWidth, indent);
            }
            for (const std::string& suggestion : entry.verdict->suggestions) {
                out += wrapped(suggestion, textWidth, indent);
            }
        } else if (!checked) {
            out +=
                wrapped("Not checked: " + checkCommand(entry.design) + " checks it by simulation.",
                        textWidth, indent);
        } else {
            out += wrapped("Not checked: the next design was begun before it could be checked. " +
                               checkCommand(entry.design) + " checks it.",
                           textWidth, indent);
        }
    }
    return out;
}

} // namespace molveran
