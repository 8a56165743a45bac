#pragma once

#include "design/DesignRecord.h"

#include <array>
#include <filesystem>
#include <string>
#include <utility>

namespace molveran {

// The four answers of the entry form, as a user would type them (UTF-8): the design type, the
// supply voltage, the frequency and the resistor tolerance. An empty answer is ENTER alone.
struct FormAnswers {
    std::array<std::string, 4> answers;

    static constexpr std::array<const char*, 4> questions = {"type", "supply voltage", "frequency",
                                                             "tolerance"};
};

// What the answers lead to.
struct ReplayResult {
    enum class Outcome {
        Designed, // the form accepted the answers and the design is computed
        Refused,  // the form would not take an answer, or the answer ends or restarts it
        Failed,   // the program failed while computing (a fatal error such as a missing table)
    };

    Outcome outcome = Outcome::Failed;
    DesignRecord record; // the answers and the transistor (readAnswers), the design (replay)
    std::string message; // why not, otherwise: the program's own words where it has them
};

// Reads the four answers as the form reads them: the reply that typing each gives at the line
// input, then the form's own rules (takeAnswer: the answer letter, the number, the refusals and
// the transistor selection), question by question without a screen. Designed when
// the form would accept them all (the record then holds the answers and the transistor), else
// Refused with the question, the answer and the form's message ("supply voltage \"2.9\":
// Should not less then 3 volts.").
ReplayResult readAnswers(const FormAnswers& answers);

// readAnswers, then the program's own component computation with the tables of the data
// directory; a table that cannot be read is Failed with the program's report.
class FormReplay {
public:
    explicit FormReplay(std::filesystem::path dataDirectory)
        : dataDirectory_(std::move(dataDirectory)) {}

    ReplayResult replay(const FormAnswers& answers) const;

private:
    std::filesystem::path dataDirectory_;
};

} // namespace molveran
