// The pictures section of molveran-measure: one full canvas (the schematic of a 9 V NPN design
// at 1 kHz, 5 %) in each way the terminal host shows it, timed in process, beside the program
// that does the same job, run as a process on a PNG of the same canvas:
//
//   - sixel at 640 x 480, beside img2sixel (its defaults): time, bytes, and how many pixels of
//     each decode (ImageMagick) to another colour than the canvas's; img2sixel is also timed on
//     a 1 x 1 PNG, its start-up, so that its time can be read fairly;
//   - the PNG of the kitty and iTerm2 images, beside zopflipng (its defaults) of our PNG: time
//     and bytes; the kitty and iTerm2 escape sequences that carry it;
//   - sixel (decoded too) and kitty at 1280 x 960 (twice the canvas);
//   - the cell picture of 80 x 30 cells worked out afresh, in true colour and in 256 colours,
//     beside `chafa -f symbols --size 80x30` with `-c full` and `-c 256` (its other options at
//     their defaults, which do not depend on the terminal once these are given): time and
//     bytes, and chafa's start-up on a 1 x 1 PNG.
//
// Each run takes every subject in turn (ours, theirs, ours, ...), so that whatever else the
// shared machine does falls on each alike; each figure is the median of the runs.

#include "LibsixelEncoding.h"
#include "Measure.h"
#include "Snapshot.h"

#include "platform/image/PngImage.h"
#include "platform/terminal/ScreenRenderer.h"
#include "platform/terminal/picture/CellPicture.h"
#include "platform/terminal/picture/PictureEncoding.h"
#include "platform/terminal/picture/PixelPicture.h"
#include "support/SixelDecoding.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace measure {

molveran::Frame schematicFrame() {
    return molveran::runSnapshot(
               molveran::parseKeyScript("{Enter}N{Enter}9{Enter}1000{Enter}5{Enter}"),
               MOLVERAN_MEASURE_DATA_DIR)
        .frame;
}

namespace {

using namespace molveran;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// ---- The canvas ----------------------------------------------------------------------------

// ---- The neighbours' programs --------------------------------------------------------------

// The program of this name on PATH, or "" when there is none.
std::string findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = std::min(dirs.find(':', start), dirs.size());
        fs::path p = fs::path(dirs.substr(start, end - start)) / name;
        if (end > start && access(p.c_str(), X_OK) == 0) {
            return p.string();
        }
        start = end + 1;
    }
    return "";
}

// A directory of its own for the files the programs read and write, removed at the end.
class WorkDirectory {
public:
    WorkDirectory() {
        std::string name = (fs::temp_directory_path() / "molveran-measure-XXXXXX").string();
        if (mkdtemp(name.data()) != nullptr) {
            path_ = name;
        }
    }
    ~WorkDirectory() {
        if (!path_.empty()) {
            std::error_code ignored;
            fs::remove_all(path_, ignored);
        }
    }
    WorkDirectory(const WorkDirectory&) = delete;
    WorkDirectory& operator=(const WorkDirectory&) = delete;

    bool ok() const { return !path_.empty(); }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The program run to its end, its standard output to `output` (or nowhere), its standard input
// and errors nowhere, in a small fixed environment: the milliseconds from its start to its
// exit, or nothing when it could not start or failed.
std::optional<double> timeProcess(const std::vector<std::string>& argv, const fs::path& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LANG=C.UTF-8",
                                            "HOME=/nonexistent", "TERM=xterm-256color"};
    std::vector<char*> env;
    for (std::string& e : environment) {
        env.push_back(e.data());
    }
    env.push_back(nullptr);

    const auto start = Clock::now();
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return std::nullopt;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    const auto end = Clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return ms(end - start);
}

// ---- Our own, in process -------------------------------------------------------------------

// The function's result and the milliseconds it took.
template <class F> auto timed(F&& f, std::vector<double>& times) {
    const auto start = Clock::now();
    auto result = f();
    times.push_back(ms(Clock::now() - start));
    return result;
}

// The bytes a terminal of `rows` x `columns` cells of 8 x 16 is sent for the whole canvas (the
// picture not shown yet).
std::string pixels(PictureMode mode, const Frame& frame, int rows, int columns) {
    PixelPicture picture(mode);
    return picture.show(frame, rows + (picture.keepsLastRowFree() ? 1 : 0), columns, {8, 16});
}

// The cell picture drawn afresh from the canvas's display list (a new cell picture has nothing
// kept), as the renderer sends it to a blank terminal.
std::string cells(const Frame& frame, ColorMode colours) {
    ScreenRenderer renderer(colours, 30, 80);
    CellPicture picture;
    return renderer.render(picture.grid(frame, 30));
}

// The first sixel image (DCS ... ST) in what is sent.
std::string sixelImageOf(const std::string& sent) {
    std::size_t start = sent.find("\x1bP");
    std::size_t end = sent.find("\x1b\\", start);
    if (start == std::string::npos || end == std::string::npos) {
        return "";
    }
    return sent.substr(start, end + 2 - start);
}

int distance(Rgb a, Rgb b) {
    int r = a.r - b.r;
    int g = a.g - b.g;
    int c = a.b - b.b;
    return r * r + g * g + c * c;
}

// How many pixels of the sixel decode to the wrong colour: nearer another colour of the image's
// palette than their own. And how many more are near their own but not it: sixel levels are
// whole percents, so 0xAA arrives as 0xA8, and within 3 of a level is that level; an encoder
// that rounds its palette further shows the right colours a little off. Or why it cannot say.
std::string wrongPixels(const std::string& sixel, const IndexedImage& image) {
    if (!test::haveImageMagick()) {
        return "not decoded: ImageMagick not installed";
    }
    test::RgbPicture shown = test::decodeSixel(sixel);
    if (shown.width != image.width || shown.height != image.height) {
        return "decoded as " + std::to_string(shown.width) + " x " + std::to_string(shown.height);
    }
    long wrong = 0;
    long inexact = 0;
    int furthest = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Rgb got = shown.at(x, y);
            const Rgb want = image.colour(x, y);
            const int off = distance(got, want);
            bool nearerAnother = false;
            for (const Rgb& other : image.palette) {
                nearerAnother = nearerAnother || distance(got, other) < off;
            }
            const int level = std::max(
                {std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
            if (nearerAnother) {
                ++wrong;
            } else if (level > 3) {
                ++inexact;
                furthest = std::max(furthest, level);
            }
        }
    }
    std::string text = std::to_string(wrong) + " wrong";
    if (wrong > 0) {
        text += format(" (%.2f %%)", 100.0 * static_cast<double>(wrong) /
                                         (static_cast<double>(image.width) * image.height));
    }
    if (inexact > 0) {
        text += ", " + std::to_string(inexact) + " more off by up to " + std::to_string(furthest) +
                " levels";
    }
    return text;
}

// ---- The rows ------------------------------------------------------------------------------

std::string msOf(const std::vector<double>& t) {
    if (t.empty()) {
        return "failed";
    }
    double m = median(t);
    return format(m < 10 ? "%.2f ms" : "%.1f ms", m);
}

std::string bytesOf(std::size_t b) {
    return b == 0 ? "failed" : std::to_string(b) + " B";
}

// " (0.87 x)": ours as a multiple of theirs.
std::string ratio(double ours, double theirs) {
    if (ours <= 0 || theirs <= 0) {
        return "";
    }
    return format(" (%.2f x)", ours / theirs);
}

// "10.2 ms; 3.1 ms of it start-up".
std::string withStartUp(const std::vector<double>& whole, const std::vector<double>& startUp) {
    std::string text = msOf(whole);
    if (!whole.empty() && !startUp.empty()) {
        text += "; " + msOf(startUp) + " of it start-up";
    }
    return text;
}

// Ours beside a process's time, as a ratio of its whole time and of its time less its start-up.
std::string timeBeside(const std::vector<double>& ours, const std::vector<double>& whole,
                       const std::vector<double>& startUp) {
    std::string text = msOf(ours);
    if (ours.empty() || whole.empty()) {
        return text;
    }
    double m = median(ours);
    double w = median(whole);
    text += format(" (%.2f x", m / w);
    // Only where the work stands out of the start-up: the difference of two times that each vary
    // by milliseconds from run to run says nothing when it is small beside them.
    if (!startUp.empty() && w - median(startUp) > w / 4) {
        text += format("; %.2f x of its work", m / (w - median(startUp)));
    }
    return text + ")";
}

std::string timeAndBytes(const std::vector<double>& t, std::size_t b) {
    return msOf(t) + ", " + bytesOf(b);
}

} // namespace

std::vector<Row> pictureRows(const Settings& settings) {
    const int runs = settings.runs;
    const std::string img2sixel = findProgram("img2sixel");
    const std::string zopflipng = findProgram("zopflipng");
    const std::string chafa = findProgram("chafa");
    const int zopfliRuns = std::min(runs, 3);
    std::fprintf(stderr,
                 "measuring pictures (%d runs, alternately; zopflipng in %d of them, seconds "
                 "each)...\n",
                 runs, zopfliRuns);

    const Frame frame = schematicFrame();
    const IndexedImage canvas = std::get<IndexedImage>(canvasImage(frame, {640, 480}, {640, 480}));
    const IndexedImage dot{1, 1, {0}, {Rgb{0, 0, 0}}};

    WorkDirectory work;
    const fs::path canvasPng = work / "canvas.png";
    const fs::path dotPng = work / "dot.png";
    const fs::path zopfliPng = work / "zopfli.png";
    const fs::path output = work / "output";
    if (work.ok()) {
        writePngFile(canvasPng, canvas);
        writePngFile(dotPng, dot);
    }
    auto available = [&](const std::string& program) { return work.ok() && !program.empty(); };

    // Ours.
    std::vector<double> sixelT, pngT, kittyT, iterm2T, sixel2T, kitty2T, cellsT, cells256T;
    std::string sixel, kitty, iterm2, sixel2, kitty2, cellsOut, cells256Out;
    std::vector<std::uint8_t> png;
    // Theirs.
    std::vector<double> img2sixelT, img2sixelDotT, zopfliT, chafaT, chafa256T, chafaDotT;
    std::vector<double> libsixelT;
    std::string theirSixel, theirSymbols, theirSymbols256, libsixel;
    std::size_t zopfliBytes = 0;

    const std::vector<std::string> chafaFull = {chafa,  "-f",     "symbols", "-c",
                                                "full", "--size", "80x30",   canvasPng.string()};
    const std::vector<std::string> chafa256 = {chafa, "-f",     "symbols", "-c",
                                               "256", "--size", "80x30",   canvasPng.string()};
    const std::vector<std::string> chafaDot = {chafa,  "-f",     "symbols", "-c",
                                               "full", "--size", "80x30",   dotPng.string()};

    for (int i = 0; i < runs; ++i) {
        sixel = timed([&] { return pixels(PictureMode::Sixel, frame, 30, 80); }, sixelT);
        libsixel = timed([&] { return libsixelImage(canvas); }, libsixelT);
        if (available(img2sixel)) {
            if (auto t = timeProcess({img2sixel, canvasPng.string()}, output)) {
                img2sixelT.push_back(*t);
                theirSixel = readFile(output);
            }
            if (auto t = timeProcess({img2sixel, dotPng.string()}, output)) {
                img2sixelDotT.push_back(*t);
            }
        }

        png = timed([&] { return encodePng(canvas); }, pngT);
        if (i < zopfliRuns && available(zopflipng)) {
            std::error_code ignored;
            fs::remove(zopfliPng, ignored);
            if (auto t =
                    timeProcess({zopflipng, "-y", canvasPng.string(), zopfliPng.string()}, {})) {
                std::uintmax_t size = fs::file_size(zopfliPng, ignored);
                if (!ignored) {
                    zopfliT.push_back(*t);
                    zopfliBytes = static_cast<std::size_t>(size);
                }
            }
        }
        kitty = timed([&] { return pixels(PictureMode::Kitty, frame, 30, 80); }, kittyT);
        iterm2 = timed([&] { return pixels(PictureMode::Iterm2, frame, 30, 80); }, iterm2T);
        sixel2 = timed([&] { return pixels(PictureMode::Sixel, frame, 60, 160); }, sixel2T);
        kitty2 = timed([&] { return pixels(PictureMode::Kitty, frame, 60, 160); }, kitty2T);

        cellsOut = timed([&] { return cells(frame, ColorMode::TrueColor); }, cellsT);
        if (available(chafa)) {
            if (auto t = timeProcess(chafaFull, output)) {
                chafaT.push_back(*t);
                theirSymbols = readFile(output);
            }
        }
        cells256Out = timed([&] { return cells(frame, ColorMode::Palette256); }, cells256T);
        if (available(chafa)) {
            if (auto t = timeProcess(chafa256, output)) {
                chafa256T.push_back(*t);
                theirSymbols256 = readFile(output);
            }
            if (auto t = timeProcess(chafaDot, output)) {
                chafaDotT.push_back(*t);
            }
        }
    }

    std::fprintf(stderr, "decoding the sixels...\n");
    const std::string ourWrong = wrongPixels(sixelImageOf(sixel), canvas);
    const std::string ourWrongTwice =
        wrongPixels(sixelImageOf(sixel2), scaleNearest(canvas, 1280, 960));
    const std::string theirWrong =
        theirSixel.empty() ? std::string() : wrongPixels(sixelImageOf(theirSixel), canvas);
    const std::string libsixelWrong =
        libsixel.empty() ? std::string() : wrongPixels(sixelImageOf(libsixel), canvas);

    const std::string runsText = " (median of " + std::to_string(runs) + ")";
    // Ours are timed in process; theirs are whole processes, so their start-up is shown too.
    auto notInstalled = [&](const std::string& program, const std::string& name) {
        return program.empty() ? name + " not installed" : "";
    };
    std::vector<Row> rows;

    // Sixel beside img2sixel.
    const std::string noImg2sixel = notInstalled(img2sixel, "img2sixel");
    rows.push_back({"Sixel of the 640 x 480 canvas: time" + runsText + ", goal <= 0.3 x",
                    timeBeside(sixelT, img2sixelT, img2sixelDotT),
                    noImg2sixel.empty() ? "img2sixel, a PNG of the canvas" : noImg2sixel,
                    noImg2sixel.empty() ? withStartUp(img2sixelT, img2sixelDotT) : ""});
    rows.push_back(
        {"Sixel of the 640 x 480 canvas: bytes, pixels decoded to the wrong colour, "
         "goal <= 0.9 x, none",
         bytesOf(sixel.size()) +
             ratio(static_cast<double>(sixel.size()), static_cast<double>(theirSixel.size())) +
             ", " + ourWrong,
         noImg2sixel.empty() ? "img2sixel" : noImg2sixel,
         !noImg2sixel.empty() ? ""
         : theirSixel.empty() ? "failed"
                              : bytesOf(theirSixel.size()) + ", " + theirWrong});

    // Sixel beside libsixel, both in process, libsixel given the canvas's palette.
    rows.push_back(
        {"Sixel of the canvas in process: time" + runsText + ", goal <= 1.0 x",
         msOf(sixelT) +
             (sixelT.empty() || libsixelT.empty() ? "" : ratio(median(sixelT), median(libsixelT))),
         haveLibsixel ? "libsixel given the 16 colours, in process"
                      : "libsixel not built in (libsixel-dev)",
         !haveLibsixel      ? ""
         : libsixel.empty() ? "failed"
                            : msOf(libsixelT)});
    rows.push_back(
        {"Sixel of the canvas: bytes, pixels decoded to the wrong colour",
         bytesOf(sixel.size()) +
             ratio(static_cast<double>(sixel.size()), static_cast<double>(libsixel.size())) + ", " +
             ourWrong,
         haveLibsixel ? "libsixel given the 16 colours" : "",
         !haveLibsixel      ? ""
         : libsixel.empty() ? "failed"
                            : bytesOf(libsixel.size()) + ", " + libsixelWrong});

    // The PNG beside zopflipng.
    const std::string noZopfli = notInstalled(zopflipng, "zopflipng");
    const std::string zopfliRunsText = " (median of " + std::to_string(zopfliRuns) + ")";
    rows.push_back(
        {"PNG of the canvas (kitty and iTerm2 images): time" + runsText + ", goal <= 2 ms",
         msOf(pngT), noZopfli.empty() ? "zopflipng -y, the same PNG" + zopfliRunsText : noZopfli,
         noZopfli.empty() ? msOf(zopfliT) : ""});
    rows.push_back({"PNG of the canvas: bytes, goal <= 1.15 x",
                    bytesOf(png.size()) +
                        ratio(static_cast<double>(png.size()), static_cast<double>(zopfliBytes)),
                    noZopfli.empty() ? "zopflipng -y" : noZopfli,
                    noZopfli.empty() ? bytesOf(zopfliBytes) : ""});
    rows.push_back({"Kitty image of the canvas (the PNG in base64, in chunks): time, bytes",
                    timeAndBytes(kittyT, kitty.size()), "", ""});
    rows.push_back({"iTerm2 image of the canvas (the PNG in base64): time, bytes",
                    timeAndBytes(iterm2T, iterm2.size()), "", ""});
    rows.push_back({"Sixel at 1280 x 960 (twice the canvas): time, bytes, pixels decoded to the "
                    "wrong colour",
                    timeAndBytes(sixel2T, sixel2.size()) + ", " + ourWrongTwice, "", ""});
    rows.push_back(
        {"Kitty image at 1280 x 960: time, bytes", timeAndBytes(kitty2T, kitty2.size()), "", ""});

    // The cell picture beside chafa's symbols.
    const std::string noChafa = notInstalled(chafa, "chafa");
    rows.push_back({"Cell picture, 80 x 30, drawn from the display list afresh, true colour: "
                    "time" +
                        runsText + ", goal <= 0.5 ms (4.6 ms when it was matched to the pixels)",
                    timeBeside(cellsT, chafaT, chafaDotT),
                    noChafa.empty() ? "chafa -f symbols -c full --size 80x30" : noChafa,
                    noChafa.empty() ? withStartUp(chafaT, chafaDotT) : ""});
    rows.push_back({"Cell picture, true colour: bytes",
                    bytesOf(cellsOut.size()) + ratio(static_cast<double>(cellsOut.size()),
                                                     static_cast<double>(theirSymbols.size())),
                    noChafa.empty() ? "chafa -c full" : noChafa,
                    noChafa.empty() ? bytesOf(theirSymbols.size()) : ""});
    rows.push_back({"Cell picture, 80 x 30, worked out afresh, 256 colours: time" + runsText,
                    timeBeside(cells256T, chafa256T, chafaDotT),
                    noChafa.empty() ? "chafa -f symbols -c 256 --size 80x30" : noChafa,
                    noChafa.empty() ? withStartUp(chafa256T, chafaDotT) : ""});
    rows.push_back(
        {"Cell picture, 256 colours: bytes",
         bytesOf(cells256Out.size()) + ratio(static_cast<double>(cells256Out.size()),
                                             static_cast<double>(theirSymbols256.size())),
         noChafa.empty() ? "chafa -c 256" : noChafa,
         noChafa.empty() ? bytesOf(theirSymbols256.size()) : ""});
    return rows;
}

} // namespace measure
