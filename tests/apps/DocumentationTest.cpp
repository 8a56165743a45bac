// What the manual pages and --help texts tell a user is what the programs do: every design
// they give as an example holds when simulated (a design given as a warning latches, as the
// text next to it says), and the notice of a terminal too small reads in the README and the
// manual page as molveran --help shows it, figures and all.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

const std::string sourceDir = MOLVERAN_SOURCE_DIR;

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A manual page's text with the escapes its examples use written out.
std::string manualText(const std::string& page) {
    std::string text = fileText(sourceDir + "/docs/man/" + page);
    for (const auto& [escape, plain] : std::vector<std::pair<std::string, std::string>>{
             {"\\-", "-"}, {"\\(aq", "'"}, {"\\e", "\\"}, {"\\ ", " "}}) {
        for (std::size_t at = 0; (at = text.find(escape, at)) != std::string::npos;) {
            text.replace(at, escape.size(), plain);
            at += plain.size();
        }
    }
    return text;
}

// Standard output of a command run with `args` (each quoted), and its exit status.
std::pair<std::string, int> run(const std::string& program, const std::vector<std::string>& args) {
    std::string command = "'" + program + "'";
    for (const std::string& a : args) {
        command += " '" + a + "'";
    }
    command += " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {"", -1};
    }
    std::array<char, 4096> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) {
        out.append(buffer.data(), n);
    }
    const int status = pclose(pipe);
    return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

std::string helpText(const std::string& program) {
    return run(program, {"--help"}).first;
}

#ifdef MOLVERAN_CHECK_PROGRAM

// One design given as an example: the four answers, and whether the text beside it warns that
// it latches.
struct Example {
    std::vector<std::string> answers;
    bool warning = false;
};

// The designs a text gives, in each of the ways the texts write them: typed into the form
// ("(ENTER)  N (ENTER)  9 ..."), as a key script ("{Enter}n{Enter}9..."), or as the answers of
// molveran-netlist and molveran-check.
std::vector<Example> examplesIn(const std::string& text) {
    const std::string answer = R"(\s*([npNP])\s+(-?[0-9.]+)\s+([0-9.]+)\s+([0-9.]+))";
    const std::vector<std::regex> forms = {
        std::regex(R"(\(ENTER\)\s+([npNP]) \(ENTER\)\s+(-?[0-9.]+) \(ENTER\)\s+([0-9.]+) )"
                   R"(\(ENTER\)\s+([0-9.]+) \(ENTER\))"),
        std::regex(R"(\{Enter\}([npNP])\{Enter\}(-?[0-9.]+)\{Enter\}([0-9.]+)\{Enter\})"
                   R"(([0-9.]+)\{Enter\})"),
        std::regex("molveran-netlist" + answer),
        std::regex(R"(molveran-check(?:\s+--?[a-z]+(?:\s+[^\s-][^\s]*\.png)?)*)" + answer),
    };
    std::vector<Example> found;
    for (const std::regex& form : forms) {
        for (auto m = std::sregex_iterator(text.begin(), text.end(), form);
             m != std::sregex_iterator(); ++m) {
            Example e;
            for (int i = 1; i <= 4; ++i) {
                e.answers.push_back((*m)[i].str());
            }
            // The form takes the letter in either case.
            e.answers[0] = e.answers[0] == "n" ? "N" : e.answers[0] == "p" ? "P" : e.answers[0];
            // A warning says so within the sentence or two before the design.
            const std::size_t at = static_cast<std::size_t>(m->position());
            const std::size_t from = at > 200 ? at - 200 : 0;
            e.warning = text.substr(from, at - from).find("latches") != std::string::npos;
            found.push_back(std::move(e));
        }
    }
    // The same answers again are the same warning (molveran-check run on the design warned of).
    for (Example& e : found) {
        for (const Example& other : found) {
            e.warning = e.warning || (other.warning && other.answers == e.answers);
        }
    }
    return found;
}

struct Source {
    std::string name;
    std::string text;
    std::size_t fewest; // designs it gives at least: the forms above still find them
};

TEST(Documentation, EveryExampleDesignHoldsAndEveryWarningLatches) {
    const std::vector<Source> sources = {
        {"molveran(1)", manualText("molveran.1"), 3},
        {"molveran --help", helpText(MOLVERAN_PROGRAM), 2},
        {"molveran-netlist(1)", manualText("molveran-netlist.1"), 2},
        {"molveran-netlist --help", helpText(MOLVERAN_NETLIST_PROGRAM), 1},
        {"molveran-snapshot(1)", manualText("molveran-snapshot.1"), 2},
        {"molveran-snapshot --help", helpText(MOLVERAN_SNAPSHOT_PROGRAM), 2},
        {"molveran-window(1)", manualText("molveran-window.1"), 0},
        {"molveran-window --help", helpText(MOLVERAN_WINDOW_PROGRAM), 0},
    };
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name);
        ASSERT_FALSE(source.text.empty());
        const std::vector<Example> examples = examplesIn(source.text);
        EXPECT_GE(examples.size(), source.fewest);
        for (const Example& e : examples) {
            std::string design;
            for (const std::string& a : e.answers) {
                design += a + " ";
            }
            SCOPED_TRACE(design);
            const auto [report, status] = run(MOLVERAN_CHECK_PROGRAM, e.answers);
            // molveran-check: 0 holds, 4 does not oscillate.
            EXPECT_EQ(status, e.warning ? 4 : 0) << report;
        }
    }
}

#endif

// The lines of the notice that --help shows for its two terminals: the indented lines after
// "at the title screen:" and after "on the Linux console:".
std::vector<std::string> noticeLines(const std::string& help) {
    std::vector<std::string> lines;
    std::istringstream in(help);
    std::string line;
    bool inNotice = false;
    while (std::getline(in, line)) {
        if (line.ends_with("title screen:") || line.ends_with("Linux console:")) {
            inNotice = true;
        } else if (inNotice && line.starts_with("  ")) {
            lines.push_back(line.substr(2));
        } else if (inNotice && !line.empty()) {
            inNotice = false;
        }
    }
    return lines;
}

TEST(Documentation, TheNoticeReadsInTheReadmeAndTheManualPageAsHelpShowsIt) {
    const std::vector<std::string> notice = noticeLines(helpText(MOLVERAN_PROGRAM));
    ASSERT_GE(notice.size(), 5u);
    EXPECT_NE(notice.front().find("The terminal is too small"), std::string::npos);
    EXPECT_NE(notice.back().find("This console is too small"), std::string::npos);
    const std::string readme = fileText(sourceDir + "/README.md");
    const std::string manual = manualText("molveran.1");
    for (const std::string& line : notice) {
        SCOPED_TRACE(line);
        EXPECT_NE(readme.find("\n" + line + "\n"), std::string::npos) << "README.md";
        EXPECT_NE(manual.find("\n" + line + "\n"), std::string::npos) << "molveran(1)";
    }
}

} // namespace
