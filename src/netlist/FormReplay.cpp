/*
 * Replays the entry form without a screen. readAnswers turns the typed answers into replies, then
 * applies the form's letter, number and range rules in question order, filling a record and
 * selecting the transistor on the way. FormReplay::replay passes an accepted record to
 * ComponentCalculator and turns a TableError into a Failed result.
 */
#include "netlist/FormReplay.h"

#include "design/ComponentCalculator.h"
#include "design/DesignRules.h"
#include "design/SinglePrecision.h"
#include "design/TransistorSelector.h"
#include "entry/ParameterEntry.h"
#include "netlist/TypedAnswer.h"
#include "screen/FailureReport.h"
#include "screen/NumberText.h"

namespace molveran {

namespace {

// The question, the answer as given and the form's words, without the blanks around them.
ReplayResult refused(const FormAnswers& answers, std::size_t i, std::string_view words) {
    words.remove_prefix(words.find_first_not_of(' '));
    // The words must hold a non-blank character. For " ab  " the prefix step leaves "ab  ", whose
    // last non-blank is at index 1, so 4 - 1 - 1 = 2 blanks go.
    words.remove_suffix(words.size() - words.find_last_not_of(' ') - 1);
    std::string message = FormAnswers::questions[i];
    message += " \"" + answers.answers[i] + "\": " + std::string(words);
    return {ReplayResult::Outcome::Refused, {}, message};
}

} // namespace

ReplayResult readAnswers(const FormAnswers& answers) {
    std::array<std::string, 4> replies;
    // All four answers become replies before one is interpreted, so an answer that cannot be typed
    // is refused even if an earlier one is Q.
    for (std::size_t i = 0; i < replies.size(); ++i) {
        TypedReply typed = typedReply(answers.answers[i]);
        if (!typed.reply) {
            return refused(answers, i, typed.whyNot);
        }
        replies[i] = std::move(*typed.reply);
    }
    DesignRecord r; // the answers as the form stores them, and the transistor it selects
    // Indexed like the answers; the design type is a letter, so its slot is null and no number is
    // parsed for it.
    float* fields[] = {nullptr, &r.supplyVolts, &r.frequencyHz, &r.tolerancePercent};
    const bool isPnp = ParameterEntry::answerLetter(replies[0]) == "P";
    for (std::size_t i = 0; i < replies.size(); ++i) {
        if (std::optional<FormOutcome> end = ParameterEntry::endOf(replies[i])) {
            return refused(answers, i,
                           *end == FormOutcome::Quit ? "Q ends the program on the form"
                                                     : "S starts the design over on the form");
        }
        try {
            if (fields[i] != nullptr) {
                *fields[i] = toSingle(parseNumber(replies[i]));
            }
        } catch (const NumberError& e) {
            return refused(answers, i, fatalReportLine(e.what(), numberErrorAddress));
        }
        // The rules see the value after rounding to single precision, as they do on the form.
        auto refusal = i == 1   ? supplyRefusal(r.supplyVolts, isPnp)
                       : i == 2 ? frequencyRefusal(r.frequencyHz)
                                : std::nullopt;
        if (refusal) {
            return refused(answers, i, *refusal);
        }
        // The selection reads supplyVolts, so it waits until that answer has been accepted.
        if (i == 1) {
            isPnp ? TransistorSelector().selectPnpTransistor(r)
                  : TransistorSelector().selectNpnTransistor(r);
        }
    }
    return {ReplayResult::Outcome::Designed, r, {}};
}

ReplayResult FormReplay::replay(const FormAnswers& answers) const {
    ReplayResult result = readAnswers(answers);
    if (result.outcome == ReplayResult::Outcome::Designed) {
        const StandardValueTable table(dataDirectory_);
        try {
            result.record = ComponentCalculator(table).computeComponents(result.record);
        } catch (const TableError& e) {
            return {ReplayResult::Outcome::Failed, {}, fatalReportLine(e.text(), e.address())};
        }
    }
    return result;
}

} // namespace molveran
