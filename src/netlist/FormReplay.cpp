#include "netlist/FormReplay.h"

#include "design/ComponentCalculator.h"
#include "design/StandardValueTable.h"
#include "design/TransistorSelector.h"
#include "entry/ParameterEntry.h"
#include "platform/Cp437.h"
#include "platform/MemoryHost.h"
#include "platform/Utf8.h"
#include "screen/ProgramEnd.h"
#include "screen/TextScreen.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace molveran {

namespace {

// The code page 437 bytes that typing the UTF-8 text would give, or nullopt when the text is
// not UTF-8 or holds a character with no key on the form. Control characters are never typed:
// a line end or a backspace inside an answer would edit the line or answer the next question,
// so the answer would no longer be the one the user wrote.
std::optional<std::string> typedBytes(std::string_view text) {
    std::string bytes;
    while (!text.empty()) {
        std::optional<char32_t> code = takeUtf8(text);
        if (!code) {
            return std::nullopt; // not UTF-8: overlong forms and surrogates are not characters
        }
        // Glyphs such as the musical note share their codes with control keys (13 is Enter):
        // those codes are not typed either.
        std::optional<std::uint8_t> cp437 = unicodeToCp437(*code);
        if (!cp437 || *cp437 < 32) {
            return std::nullopt;
        }
        bytes += static_cast<char>(*cp437);
    }
    return bytes;
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The form beeped after the last answer: it refused that answer and waits at its retry prompt.
struct AnswerRefused {};

// A host that types the answers one at a time, each when the program waits for a key and none
// is left, and records which answer the program read last.
class AnswerTyping : public MemoryHost {
public:
    explicit AnswerTyping(std::vector<std::string> answers) : answers_(std::move(answers)) {}

    // The screen whose cursor tells a fatal error report from a question.
    void watch(const TextScreen& screen) { screen_ = &screen; }

    std::optional<Key> waitForKey(std::optional<Clock::time_point> deadline) override {
        if (!deadline && keysLeft() == 0) {
            supplyKeys();
        }
        std::optional<Key> key = MemoryHost::waitForKey(deadline);
        if (key && *key == Key::character(keycode::Enter) && keysLeft() == 0 && !reporting_) {
            // The line end of an answer: the program now acts on that answer.
            answered_ = static_cast<int>(typed_) - 1;
            bellsAtAnswer_ = bellCount();
        }
        return key;
    }

    // The index of the answer the program read last; -1 before the first.
    int answered() const { return answered_; }
    // The error text of the fatal error report, when the program showed one.
    const std::optional<std::string>& fatalReport() const { return fatalReport_; }

private:
    void supplyKeys() {
        if (std::optional<std::string> report = reportOnScreen()) {
            // The program waits for the key that ends it after a fatal error: one key it gets,
            // and no answer is spent on it.
            fatalReport_ = std::move(report);
            reporting_ = true;
            type(Key::character(keycode::Enter));
            return;
        }
        if (answered_ >= 0 && bellCount() != bellsAtAnswer_) {
            throw AnswerRefused{};
        }
        if (typed_ < answers_.size()) {
            type(answers_[typed_]);
            type(Key::character(keycode::Enter));
            ++typed_;
        }
        // With nothing left to type, MemoryHost reports the end of the script.
    }

    // A fatal error report ends with "Hit any key to return to system" and waits with the
    // cursor right after it; the error text stands two rows above.
    std::optional<std::string> reportOnScreen() const {
        constexpr std::string_view prompt = "Hit any key to return to system";
        if (screen_ == nullptr || screen_->mode() != DisplayMode::Text) {
            return std::nullopt;
        }
        const int row = screen_->cursorRow();
        const Frame& frame = screen_->frame();
        if (screen_->cursorColumn() != static_cast<int>(prompt.size()) + 1 || row < 3 ||
            rowText(frame, row, 1, static_cast<int>(prompt.size())) != prompt) {
            return std::nullopt;
        }
        return trimmed(rowText(frame, row - 2, 1, TextColumns));
    }

    static std::string rowText(const Frame& frame, int row, int first, int last) {
        std::string text;
        for (int column = first; column <= last; ++column) {
            text += static_cast<char>(frame.cell(row, column).ch);
        }
        return text;
    }

    std::vector<std::string> answers_;
    std::size_t typed_ = 0;
    int answered_ = -1;
    int bellsAtAnswer_ = 0;
    bool reporting_ = false;
    std::optional<std::string> fatalReport_;
    const TextScreen* screen_ = nullptr;
};

// The refusal message the form shows on the row above its retry prompt: the run of cells in
// the question block's colours (0 on 7), without the blanks around it. The rest of the row
// keeps what it showed before, in other colours (the answer field) or as blanks.
std::string refusalMessage(const TextScreen& screen) {
    const Frame& frame = screen.frame();
    const int row = screen.cursorRow() - 1;
    if (row < 1) {
        return {};
    }
    auto inBlock = [&](int column) {
        const TextCell& cell = frame.cell(row, column);
        return cell.fg == 0 && cell.bg == 7;
    };
    int column = 1;
    while (column <= TextColumns && !inBlock(column)) {
        ++column;
    }
    std::string text;
    for (; column <= TextColumns && inBlock(column); ++column) {
        text += static_cast<char>(frame.cell(row, column).ch);
    }
    return trimmed(text);
}

std::string inQuotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

ReplayResult refused(const FormAnswers& answers, int index, std::string_view reason) {
    ReplayResult result;
    result.outcome = ReplayResult::Outcome::Refused;
    const auto i = static_cast<std::size_t>(index < 0 ? 0 : index);
    result.message = std::string(FormAnswers::questions[i]) + " " + inQuotes(answers.answers[i]) +
                     ": " + std::string(reason);
    return result;
}

ReplayResult failed(std::string message) {
    ReplayResult result;
    result.outcome = ReplayResult::Outcome::Failed;
    result.message = std::move(message);
    return result;
}

} // namespace

FormReplay::FormReplay(std::filesystem::path dataDirectory)
    : dataDirectory_(std::move(dataDirectory)) {}

ReplayResult FormReplay::replay(const FormAnswers& answers) const {
    std::vector<std::string> typed;
    for (std::size_t i = 0; i < answers.answers.size(); ++i) {
        std::optional<std::string> bytes = typedBytes(answers.answers[i]);
        if (!bytes) {
            return refused(answers, static_cast<int>(i),
                           "holds a character that cannot be typed on the form");
        }
        // The line input asks for a line again ("Redo from start") when it does not take it;
        // typing on would answer the question with the next answer.
        if (!TextScreen::replyOf(*bytes)) {
            return refused(answers, static_cast<int>(i), "Redo from start");
        }
        typed.push_back(std::move(*bytes));
    }

    AnswerTyping host(std::move(typed));
    TextScreen screen(host);
    host.watch(screen);
    TransistorSelector selector;
    ParameterEntry entry(screen, selector);
    StandardValueTable table(screen, dataDirectory_);
    ComponentCalculator calculator(screen, table);

    ReplayResult result;
    try {
        entry.enterParameters(result.record);
    } catch (const AnswerRefused&) {
        std::string message = refusalMessage(screen);
        return refused(answers, host.answered(),
                       message.empty() ? std::string("the form refuses it") : message);
    } catch (const ProgramEnd&) {
        // A fatal error report of the number reading (such as "Overflow"), or the answer Q.
        if (host.fatalReport()) {
            return refused(answers, host.answered(), *host.fatalReport());
        }
        return refused(answers, host.answered(), "Q ends the program on the form");
    } catch (const ScriptEnded&) {
        return failed("the form asked for more than four answers");
    }
    if (result.record.startOver) {
        return refused(answers, host.answered(), "S starts the design over on the form");
    }

    try {
        calculator.computeComponents(result.record);
    } catch (const ProgramEnd&) {
        return failed(host.fatalReport() ? *host.fatalReport()
                                         : std::string("the program ended while computing"));
    } catch (const ScriptEnded&) {
        return failed("the program waited for a key while computing");
    }
    result.outcome = ReplayResult::Outcome::Designed;
    return result;
}

} // namespace molveran
