// The page section of molveran-measure: the web page (build/web) in headless Chromium beside a
// minimal canvas page that shows the same title screen, a PNG drawn onto a canvas of the same
// size: the bytes received until the first frame, compressed as make serve-web sends them and
// as the files are, and the time from the page's start to its first frame. page.mjs drives the
// browser (puppeteer-core from tests/web); the subjects alternate, each figure the median.

#include "Measure.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace measure {
namespace {

const std::string pageDir = MOLVERAN_MEASURE_WEB_DIR;
const std::string script = MOLVERAN_MEASURE_PAGE_SCRIPT;
const std::string puppeteerDir = MOLVERAN_MEASURE_PUPPETEER_DIR;
const std::string snapshot = MOLVERAN_MEASURE_SNAPSHOT;

struct Figures {
    std::vector<double> bytes, raw, first;
};

std::string kbText(const std::vector<double>& bytes) {
    return bytes.empty() ? "failed" : format("%.1f KB", median(bytes) / 1000);
}

std::string timesText(const std::vector<double>& ours, const std::vector<double>& theirs) {
    if (ours.empty() || theirs.empty()) {
        return "";
    }
    return format(" (%.2fx)", median(ours) / median(theirs));
}

} // namespace

std::vector<Row> pageRows(const Settings& settings) {
    namespace fs = std::filesystem;
    const char* missing = nullptr;
    if (!fs::exists(pageDir + "/molveran.wasm")) {
        missing = "no page (make web)";
    } else if (!fs::exists(puppeteerDir)) {
        missing = "no puppeteer (npm ci --prefix tests/web)";
    }
    if (missing != nullptr) {
        return {{"The page: bytes to its first frame, and the time to it", missing, "", ""}};
    }
    const fs::path title = fs::temp_directory_path() / "molveran-measure-title.png";
    const std::string make = "'" + snapshot + "' --keys '' --png '" + title.string() + "'";
    Figures ours, theirs;
    if (std::system(make.c_str()) == 0) {
        const std::string command = "node '" + script + "' '" + pageDir + "' '" + title.string() +
                                    "' '" + puppeteerDir + "' " + std::to_string(settings.runs);
        if (FILE* out = popen(command.c_str(), "r")) {
            char subject[32];
            double bytes = 0, raw = 0, first = 0;
            while (std::fscanf(out, "%31s bytes %lf raw %lf first %lf", subject, &bytes, &raw,
                               &first) == 4) {
                Figures& f = std::string(subject) == "molveran" ? ours : theirs;
                f.bytes.push_back(bytes);
                f.raw.push_back(raw);
                f.first.push_back(first);
            }
            pclose(out);
        }
    }
    fs::remove(title);
    const std::string neighbour = "a minimal canvas page";
    return {
        {"The page: bytes received to its first frame, compressed (brotli)", kbText(ours.bytes),
         neighbour, kbText(theirs.bytes)},
        {"The page: the same files uncompressed", kbText(ours.raw), neighbour, kbText(theirs.raw)},
        {"The page: from its start to the first frame (1366 x 768)",
         msText(ours.first) + timesText(ours.first, theirs.first), neighbour, msText(theirs.first)},
    };
}

} // namespace measure
