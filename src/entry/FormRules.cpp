/*
 * Applies one form answer to the design: the first letter is checked for S and Q, then the
 * question decides which field is stored and whether a refusal can follow. The questions must come
 * in the form's order, since the supply limits and the transistor both depend on the isPnp that
 * the type question sets.
 */
#include "entry/FormRules.h"

#include "design/DesignRules.h"
#include "design/SinglePrecision.h"
#include "design/TransistorSelector.h"
#include "screen/NumberText.h"
#include "screen/ReplyRules.h"

#include <optional>

namespace molveran {

std::string answerLetter(std::string_view answer) {
    return upperCase(answer.substr(0, 1));
}

AnswerStep takeAnswer(Question question, std::string_view answer, DesignRecord design) {
    const std::string letter = answerLetter(answer);
    // Tested before the question is looked at, so "s5" at the supply question starts over and is
    // not parsed as a number.
    if (letter == "S") {
        return {AnswerStep::Kind::StartOver, std::move(design), {}, false};
    }
    if (letter == "Q") {
        return {AnswerStep::Kind::Quit, std::move(design), {}, false};
    }
    AnswerStep step{AnswerStep::Kind::Taken, std::move(design), {}, false};
    DesignRecord& d = step.design;
    std::optional<std::string_view> refusal;
    switch (question) {
    case Question::DesignType:
        // Every answer that is not P means NPN.
        d.isPnp = letter == "P";
        // An empty answer or "X" sets this; "n" does not, though all three give NPN.
        step.npnByDefault = !d.isPnp && letter != "N";
        break;
    case Question::SupplyVoltage:
        d.supplyVolts = toSingle(parseNumber(answer));
        refusal = supplyRefusal(d.supplyVolts, d.isPnp);
        if (!refusal) {
            const TransistorSelector selector;
            d = d.isPnp ? selector.selectPnpTransistor(std::move(d))
                        : selector.selectNpnTransistor(std::move(d));
        }
        break;
    case Question::Frequency:
        d.frequencyHz = toSingle(parseNumber(answer));
        refusal = frequencyRefusal(d.frequencyHz);
        break;
    case Question::Tolerance:
        // Any number is stored as typed; the computation maps it to a table.
        d.tolerancePercent = toSingle(parseNumber(answer));
        break;
    }
    if (refusal) {
        step.kind = AnswerStep::Kind::Refused;
        step.refusal = *refusal;
    }
    return step;
}

} // namespace molveran
