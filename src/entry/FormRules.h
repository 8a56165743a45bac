#pragma once

#include "design/DesignRecord.h"

#include <array>
#include <string>
#include <string_view>

namespace molveran {

// The four questions of the entry form, in the order it asks them.
enum class Question { DesignType, SupplyVoltage, Frequency, Tolerance };
constexpr std::array<Question, 4> formQuestions = {Question::DesignType, Question::SupplyVoltage,
                                                   Question::Frequency, Question::Tolerance};

// How the form ended: with four accepted answers, or with an answer beginning with S (start
// the design over) or Q (quit) at one of its questions.
enum class FormOutcome { Answered, StartOver, Quit };

// What one answer does on the form.
struct AnswerStep {
    enum class Kind {
        Taken,     // the form goes on to the next question (or returns after the last)
        Refused,   // the form shows the refusal over the question and asks it again
        StartOver, // an answer beginning with S: the form returns at once
        Quit,      // an answer beginning with Q: the program ends
    };

    Kind kind = Kind::Taken;
    // The design with the answer stored: the type, or the number as a single (a refused one
    // too); after an accepted supply, the transistor selected for it. Unchanged on S and Q.
    DesignRecord design;
    std::string_view refusal; // when Refused: the message, as the form prints it
    // The type question's answer named neither N nor P, so the design is NPN and the form
    // prints "NPN" over what was typed.
    bool npnByDefault = false;
};

// The entry form's rules for one answer, without a screen: the answer letter (S and Q at every
// question; P for a PNP design), the number read from the answer by parseNumber, the design
// rules' refusals of a supply or frequency, and the transistor selected as soon as a supply is
// accepted. `design` is the design as far as the form has it; `answer` is the reply that the
// line input gave. Throws NumberError when the answer's number cannot be read ("Overflow",
// "Type mismatch"), which ends the program on the form.
[[nodiscard]] AnswerStep takeAnswer(Question question, std::string_view answer,
                                    DesignRecord design);

// The letter that decides what an answer means (S, Q, N, P): its first character with a-z
// turned into A-Z; empty for an empty answer.
std::string answerLetter(std::string_view answer);

} // namespace molveran
