/*
 * Chains the steps from four typed answers to a netlist: replay the form, read the model card of
 * the selected transistor, write the circuit. The first step that fails ends the chain and passes
 * its message on, so the netlist stays empty unless the outcome is Written.
 */
#include "netlist/AnswersNetlist.h"

#include "netlist/ModelCard.h"
#include "netlist/NetlistWriter.h"
#include "platform/Utf8.h"

namespace molveran {

std::string answersCaption(const FormAnswers& answers) {
    std::string caption = "Answers typed into the form:";
    for (const std::string& answer : answers.answers) {
        caption += " \"" + shownSafely(answer) + "\"";
    }
    return caption;
}

AnswersNetlist netlistOfAnswers(const FormAnswers& answers,
                                const std::filesystem::path& dataDirectory) {
    AnswersNetlist result;
    ReplayResult replay = FormReplay(dataDirectory).replay(answers);
    if (replay.outcome != ReplayResult::Outcome::Designed) {
        result.outcome = replay.outcome == ReplayResult::Outcome::Refused
                             ? AnswersNetlist::Outcome::Refused
                             : AnswersNetlist::Outcome::Failed;
        result.message = std::move(replay.message);
        return result;
    }
    result.design = std::move(replay.record);
    // A reference into result.design, so it is taken only after the record has been moved there.
    const std::string& part = result.design.transistorPart;
    // The card comes after the replay because the design supplies both its part and the kind it
    // must define.
    ModelCardRead card = ModelCard::read(dataDirectory, part, result.design.isPnp);
    if (!card) {
        result.outcome = AnswersNetlist::Outcome::Failed;
        result.message = std::move(card.problem);
        return result;
    }
    result.modelCard = std::move(*card.text);
    result.netlist =
        NetlistWriter().write(result.design, result.modelCard, answersCaption(answers));
    result.outcome = AnswersNetlist::Outcome::Written;
    return result;
}

} // namespace molveran
