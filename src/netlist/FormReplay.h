#pragma once

#include "control/DesignRecord.h"

#include <array>
#include <filesystem>
#include <string>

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
    DesignRecord record; // the finished design when Designed
    std::string message; // why not, otherwise: the program's own words where it has them
};

// Types the answers into the program's own entry form, one answer per question, on an
// in-memory screen, and runs the program's own component computation on the record the form
// fills in. Nothing of the form's tests or messages is repeated here: a refusal is recognised
// by the form's beep and its message read from the screen.
class FormReplay {
public:
    explicit FormReplay(std::filesystem::path dataDirectory);

    ReplayResult replay(const FormAnswers& answers) const;

private:
    std::filesystem::path dataDirectory_;
};

} // namespace molveran
