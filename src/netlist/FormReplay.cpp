/*
 * Plays four typed answers through the form's rules without a screen, then computes the
 * components. One design is carried through the four questions, up to the first answer that is not
 * taken, and only a design that got through is computed. A result that is not Designed has an
 * empty record and a message instead.
 */
#include "netlist/FormReplay.h"

#include "design/ComponentCalculator.h"
#include "entry/FormRules.h"
#include "netlist/TypedAnswer.h"
#include "screen/FailureReport.h"
#include "screen/NumberText.h"

namespace molveran {

namespace {

// The question, the answer as given and the form's words, without the blanks around them.
ReplayResult refused(const FormAnswers& answers, std::size_t i, std::string_view words) {
    // The words must hold a character other than a blank, or the search gives npos, more than may
    // be removed. " Too low. " loses 1 character in front, then 9 - 7 - 1 = 1 behind.
    words.remove_prefix(words.find_first_not_of(' '));
    words.remove_suffix(words.size() - words.find_last_not_of(' ') - 1);
    std::string message = FormAnswers::questions[i];
    message += " \"" + answers.answers[i] + "\": " + std::string(words);
    return {ReplayResult::Outcome::Refused, {}, message};
}

} // namespace

ReplayResult readAnswers(const FormAnswers& answers) {
    std::array<std::string, 4> replies;
    // All four are turned into replies before the form's rules see one, so a fourth answer that
    // cannot be typed is reported even where the form would refuse the second.
    for (std::size_t i = 0; i < replies.size(); ++i) {
        TypedReply typed = typedReply(answers.answers[i]);
        if (!typed.reply) {
            return refused(answers, i, typed.whyNot);
        }
        replies[i] = std::move(*typed.reply);
    }
    DesignRecord design; // the answers as the form takes them, and the transistor it selects
    for (std::size_t i = 0; i < replies.size(); ++i) {
        AnswerStep step;
        try {
            // The questions, the replies and the names in FormAnswers::questions share one index
            // and must keep one order.
            step = takeAnswer(formQuestions[i], replies[i], std::move(design));
        } catch (const NumberError& e) {
            return refused(answers, i, fatalReportLine(e.what(), numberErrorAddress));
        }
        switch (step.kind) {
        case AnswerStep::Kind::Refused:
            return refused(answers, i, step.refusal);
        case AnswerStep::Kind::Quit:
            return refused(answers, i, "Q ends the program on the form");
        case AnswerStep::Kind::StartOver:
            return refused(answers, i, "S starts the design over on the form");
        case AnswerStep::Kind::Taken:
            design = std::move(step.design);
            break;
        }
    }
    return {ReplayResult::Outcome::Designed, std::move(design), {}};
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
