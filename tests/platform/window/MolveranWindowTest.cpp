// The real molveran-window on a virtual X server: typed at with xdotool as a user would, its
// window photographed and compared pixel for pixel with the snapshot tool's picture of the same
// keys, scaled as the window scales it.

#include "KeyScript.h"
#include "Snapshot.h"
#include "VirtualDisplay.h"
#include "platform/image/FrameRenderer.h"
#include "platform/image/PngImage.h"
#include "platform/window/PictureArea.h"

#include "PictureDifference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

namespace molveran {
namespace {

using test::differences;

using namespace std::chrono_literals;
using test::ChildProcess;
using test::VirtualDisplay;

const std::string designKeys = "{Enter}n{Enter}9{Enter}1000{Enter}5{Enter}";

// How long a step may take at most: a machine busy with builds and other tests may hold any
// process back for seconds. Every wait for something that must happen ends as soon as it has.
constexpr auto busyMachine = std::chrono::seconds(60);

// For a sanitizer build of the program: the window system's libraries keep some memory to the
// end of the process (some are unloaded before a leak check could name them), which is not the
// program's to free. Address and behaviour checks stay on.
const std::string libraryLeaksAllowed = "LSAN_OPTIONS=detect_leaks=0";

// The pictures the window may show after a key script: the snapshot's last frame, and while a
// line is read the same without the cursor, which blinks.
std::vector<IndexedImage> snapshotPictures(const std::string& script) {
    Frame frame = runSnapshot(parseKeyScript(script), MOLVERAN_TEST_DATA_DIR).frame;
    std::vector<IndexedImage> pictures = {renderFrame(frame)};
    if (frame.mode == DisplayMode::Text && frame.cursor.visible) {
        frame.cursor.visible = false;
        pictures.push_back(renderFrame(frame));
    }
    return pictures;
}

// The snapshot tool's own picture of a key script, from the tool itself.
IndexedImage snapshotToolPicture(const std::string& script) {
    auto file = std::filesystem::path(testing::TempDir()) /
                ("window-test-snapshot-" + std::to_string(getpid()) + ".png");
    int status =
        test::runCommand({MOLVERAN_SNAPSHOT_PROGRAM, "--keys", script, "--png", file.string()}, {});
    EXPECT_EQ(status, 0) << "molveran-snapshot failed";
    IndexedImage picture = readPngFile(file);
    std::filesystem::remove(file);
    return picture;
}

// A screenshot as an indexed PNG (it has only the display's colours).
void savePicture(const RgbImage& shot, const std::string& name) {
    IndexedImage image;
    image.width = shot.width;
    image.height = shot.height;
    image.pixels.resize(shot.pixels.size());
    std::map<std::tuple<int, int, int>, std::uint8_t> codes;
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
        const Rgb& c = shot.pixels[i];
        auto [it, added] = codes.try_emplace({c.r, c.g, c.b}, codes.size() % 256);
        if (added && image.palette.size() < 256) {
            image.palette.push_back(c);
        }
        image.pixels[i] = it->second;
    }
    writePngFile(name + ".png", image);
}

// The main thread's context switches so far: how often the program has woken.
long wakeups(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                         "/status");
    long total = 0;
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("voluntary_ctxt_switches:") ||
            line.starts_with("nonvoluntary_ctxt_switches:")) {
            total += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return total;
}

// Waits until the program has done what it had to (the picture it shows may be whole before
// the program's last pass over it ends, and on a busy machine that pass takes its time): until
// its main thread has not run for 300 ms, or ten seconds have passed.
void waitUntilSettled(pid_t pid) {
    using namespace std::chrono_literals;
    auto until = std::chrono::steady_clock::now() + 10s;
    long last = wakeups(pid);
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(50ms);
        long now = wakeups(pid);
        if (now != last) {
            last = now;
            quietSince = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - quietSince >= 300ms) {
            return;
        }
    }
}

class MolveranWindow : public ::testing::Test {
protected:
    void SetUp() override {
        display_.emplace();
        if (!display_->available()) {
            GTEST_SKIP() << "window tests need a virtual X server: " << display_->problem();
        }
    }

    // Starts the program on the virtual display and gives its window the keyboard.
    void start(const std::vector<std::string>& environment = {}) {
        errors_ = (std::filesystem::path(testing::TempDir()) /
                   ("window-test-stderr-" + std::to_string(getpid()) + ".txt"))
                      .string();
        std::vector<std::string> variables{display_->displayVariable(), "WAYLAND_DISPLAY",
                                           "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy",
                                           libraryLeaksAllowed};
        variables.insert(variables.end(), environment.begin(), environment.end());
        program_.emplace(std::vector<std::string>{MOLVERAN_WINDOW_PROGRAM}, variables, errors_);
        window_ = display_->findWindow(program_->pid(), busyMachine);
        ASSERT_NE(window_, 0u) << "molveran-window opened no window";
        ASSERT_TRUE(display_->xdotool({"windowfocus", "--sync", std::to_string(window_)}));
    }

    void type(const std::string& text) {
        ASSERT_TRUE(display_->xdotool({"type", "--delay", "20", "--", text}));
    }
    void press(const std::vector<std::string>& keys) {
        std::vector<std::string> args = {"key", "--delay", "20"};
        args.insert(args.end(), keys.begin(), keys.end());
        ASSERT_TRUE(display_->xdotool(args));
    }

    // Waits until the window shows one of the pictures, scaled to the window; fails with the
    // number of pixels that differ when it does not within the time. The last screenshot is
    // kept as name.png in the test's directory.
    void expectShows(const std::vector<IndexedImage>& pictures, const std::string& name,
                     std::chrono::milliseconds within = busyMachine) {
        auto until = std::chrono::steady_clock::now() + within;
        RgbImage shot;
        std::size_t closest = 0;
        for (;;) {
            shot = display_->screenshot(window_);
            closest = std::numeric_limits<std::size_t>::max();
            for (const IndexedImage& picture : pictures) {
                closest = std::min(
                    closest, differences(shot, windowPicture(picture, shot.width, shot.height)));
            }
            if (closest == 0 || std::chrono::steady_clock::now() >= until) {
                break;
            }
            std::this_thread::sleep_for(50ms);
        }
        savePicture(shot, name);
        EXPECT_EQ(closest, 0u) << name << ": pixels unlike the snapshot in the " << shot.width
                               << " x " << shot.height << " window (see " << name << ".png)"
                               << programErrors();
    }

    // Waits until the window's width is as wanted: a resize or a switch to full screen takes
    // effect once the server and the program get to it, which on a busy machine may be after
    // the next request of the test's own.
    void waitForWidth(const std::function<bool(int)>& wanted, const std::string& what) {
        const auto until = std::chrono::steady_clock::now() + busyMachine;
        int width = display_->screenshot(window_).width;
        while (!wanted(width) && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(50ms);
            width = display_->screenshot(window_).width;
        }
        EXPECT_TRUE(wanted(width)) << what << ": the window is " << width << " wide";
    }

    void expectExit(int status) {
        auto exit = program_->waitForExit(busyMachine);
        ASSERT_TRUE(exit.has_value()) << "molveran-window did not end" << programErrors();
        EXPECT_EQ(*exit, status) << programErrors();
    }

    // What the program wrote to standard error, for the message of a failure.
    std::string programErrors() const {
        std::ifstream in(errors_);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.empty() ? std::string() : "\nstandard error:\n" + text;
    }

    void TearDown() override {
        program_.reset();
        if (!errors_.empty()) {
            std::filesystem::remove(errors_);
        }
    }

    std::string windowName() { return display_->windowTitle(window_); }

    bool waitForName(const std::function<bool(const std::string&)>& wanted) {
        const auto until = std::chrono::steady_clock::now() + busyMachine;
        while (!wanted(windowName())) {
            if (std::chrono::steady_clock::now() >= until) {
                return false;
            }
            std::this_thread::sleep_for(50ms);
        }
        return true;
    }

    void typeDesign() {
        press({"Return"});
        for (const char* answer : {"n", "9", "1000", "5"}) {
            type(answer);
            press({"Return"});
        }
    }

    std::optional<VirtualDisplay> display_;
    std::optional<ChildProcess> program_;
    unsigned long window_ = 0;
    std::string errors_;
};

TEST_F(MolveranWindow, WholeDesignEqualsTheSnapshotThenYStartsAnotherAndQEnds) {
    start();
    expectShows(snapshotPictures(""), "window-title");
    typeDesign();
    expectShows({snapshotToolPicture(designKeys)}, "window-design");

    // Waiting at the repeat prompt, the program does not wake: no cursor blinks there. A
    // program that woke for ever never settles, and the count below catches it either way.
#ifdef MOLVERAN_SIMULATION
    // Once the design's verdict and the answers nearby are in: each of them wakes it once.
    EXPECT_TRUE(waitForName([](const std::string& name) {
        return name.find("; try ") != name.npos;
    })) << windowName()
        << programErrors();
#endif
    waitUntilSettled(program_->pid());
    long before = wakeups(program_->pid());
    std::this_thread::sleep_for(1s);
    EXPECT_LE(wakeups(program_->pid()) - before, 3);

    type("y");
    expectShows(snapshotPictures(designKeys + "y"), "window-next-form");
    type("q");
    press({"Return"});
    expectExit(0);
}

TEST_F(MolveranWindow, NAtTheRepeatPromptEndsWithStatusZero) {
    start();
    expectShows(snapshotPictures(""), "window-title-before-n");
    typeDesign();
    expectShows({snapshotToolPicture(designKeys)}, "window-design-before-n");
    type("n");
    expectExit(0);
}

TEST_F(MolveranWindow, TheTitleNamesTheDesignShown) {
    start();
    expectShows(snapshotPictures(""), "window-title-before-design");
    EXPECT_EQ(windowName(), "molveran");
    typeDesign();
    expectShows({snapshotToolPicture(designKeys)}, "window-design-named");
    const std::string named = "molveran \u2014 NPN 9 V 1000 Hz 5 %";
    EXPECT_TRUE(waitForName([&](const std::string& name) { return name.starts_with(named); }))
        << windowName() << programErrors();
#ifdef MOLVERAN_SIMULATION
    // Once its check has ended, the design's verdict, and then the nearest answer that holds.
    EXPECT_TRUE(waitForName([&](const std::string& name) {
        return name == named + ": does not oscillate; try PNP, -3 V, 1 kHz, 5 %";
    })) << windowName()
        << programErrors();
#endif
    type("y");
    EXPECT_TRUE(waitForName([](const std::string& name) { return name == "molveran"; }))
        << "the next design's form: " << windowName();
    type("q");
    press({"Return"});
    expectExit(0);
}

TEST_F(MolveranWindow, AltNAtTheRepeatPromptIsNoAnswer) {
    start();
    expectShows(snapshotPictures(""), "window-title-before-alt-n");
    typeDesign();
    expectShows({snapshotToolPicture(designKeys)}, "window-design-before-alt-n");
    press({"alt+n"});
    EXPECT_FALSE(program_->waitForExit(500ms).has_value()) << "Alt+N ended the program";
    expectShows({snapshotToolPicture(designKeys)}, "window-design-after-alt-n");
    type("n");
    expectExit(0);
}

TEST_F(MolveranWindow, EditingKeysReachTheLineAsTyped) {
    start();
    press({"Return"});
    // e acute is in the code page, the euro sign is not: it is refused with the bell.
    type("12\xc3\xa9\xe2\x82\xac");
    press({"Left", "Left", "Insert"});
    type("3");
    press({"Home", "Delete", "End", "BackSpace", "Up", "F1", "Next", "Right", "Tab"});
    type("4");
    expectShows(snapshotPictures("{Enter}12\xc3\xa9{Left}{Left}{Ins}3{Home}{Del}{End}{Backspace}"
                                 "{Up}{F1}{PgDn}{Right}{Tab}4"),
                "window-editing");
    press({"Escape"});
    type("p");
    expectShows(snapshotPictures("{Enter}12{Esc}p"), "window-escape");
}

TEST_F(MolveranWindow, CtrlCAndCtrlBreakAtAPromptEndWithStatusZero) {
    for (const char* breakKey : {"ctrl+c", "ctrl+Pause"}) {
        start();
        press({"Return"});
        type("9");
        press({breakKey});
        expectShows(snapshotPictures("{Enter}9{Break}"), std::string("window-") + breakKey);
        // A key pressed during the report's pause is let run out: pressed again until one
        // comes after the pause, however late a busy machine lets the program get there.
        std::optional<int> exit;
        const auto until = std::chrono::steady_clock::now() + busyMachine;
        while (!exit && std::chrono::steady_clock::now() < until) {
            press({"space"});
            exit = program_->waitForExit(1s);
        }
        ASSERT_TRUE(exit.has_value()) << "molveran-window did not end" << programErrors();
        EXPECT_EQ(*exit, 0) << programErrors();
    }
}

TEST_F(MolveranWindow, ClosingTheWindowEndsWithStatusZero) {
    start();
    expectShows(snapshotPictures(""), "window-title-before-close");
    display_->requestClose(window_);
    expectExit(0);
}

TEST_F(MolveranWindow, WindowDestroyedByAnotherClientEndsInOrder) {
    start();
    expectShows(snapshotPictures(""), "window-title-before-destroy");
    display_->destroyWindow(window_);
    expectExit(0);
    EXPECT_EQ(programErrors(), "");
}

TEST_F(MolveranWindow, ConnectionCutByAnotherClientEndsWithOneLineAndStatusOne) {
    start();
    expectShows(snapshotPictures(""), "window-title-before-kill");
    ASSERT_TRUE(display_->xdotool({"windowkill", std::to_string(window_)})); // as xkill does
    expectExit(1);
    EXPECT_EQ(programErrors(),
              "\nstandard error:\nmolveran-window: the connection to the display was cut\n");
}

TEST_F(MolveranWindow, SoundLibraryMessagesGoToTheLogOnlyWhenAskedFor) {
    // A sound device that cannot be opened makes the sound library complain at every bell; the
    // euro sign, which the code page lacks, rings it.
    const auto log = std::filesystem::path(testing::TempDir()) /
                     ("window-test-log-" + std::to_string(getpid()) + ".txt");
    std::filesystem::remove(log);
    for (bool asked : {false, true}) {
        std::vector<std::string> environment = {"SDL_AUDIODRIVER=alsa",
                                                "AUDIODEV=molveran-no-such-device"};
        environment.push_back(asked ? "MOLVERAN_LOG=" + log.string() : "MOLVERAN_LOG");
        start(environment);
        expectShows(snapshotPictures(""), "window-title-before-bell");
        type("\xe2\x82\xac");
        std::this_thread::sleep_for(300ms);
        display_->requestClose(window_);
        expectExit(0);
        EXPECT_EQ(programErrors(), "") << (asked ? "with a log" : "without a log");
        program_.reset();
    }
    std::ifstream in(log);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(log);
    EXPECT_NE(text.find("molveran-no-such-device"), std::string::npos) << text;
}

TEST_F(MolveranWindow, AltEnterWithoutAWindowManagerKeepsThePictureWhole) {
    start();
    expectShows(snapshotPictures(""), "window-title-before-full-screen");
    const int width = display_->screenshot(window_).width;
    press({"alt+Return"});
    // Nobody else would: the window covers the screen by itself, the picture fitted to it.
    waitForWidth([&](int w) { return w > width; }, "full screen");
    expectShows(snapshotPictures(""), "window-full-screen");
    EXPECT_GT(display_->screenshot(window_).width, width);
    press({"alt+Return"});
    waitForWidth([&](int w) { return w == width; }, "back from full screen");
    expectShows(snapshotPictures(""), "window-after-full-screen");
    EXPECT_EQ(display_->screenshot(window_).width, width);
    press({"Return"});
    expectShows(snapshotPictures("{Enter}"), "window-form-after-full-screen");
}

// Full screen is left out here: without a window manager the X server has nobody to make a
// window full screen, so the host's tests check the switch itself.
TEST_F(MolveranWindow, ResizedWindowShowsTheLargestWholeFactorCentred) {
    start();
    expectShows(snapshotPictures(""), "window-title-before-resize");
    // On the screen as a whole: the server gives no picture of a part off the screen.
    ASSERT_TRUE(display_->xdotool({"windowmove", std::to_string(window_), "0", "0"}));
    ASSERT_TRUE(display_->xdotool({"windowsize", std::to_string(window_), "1500", "1100"}));
    waitForWidth([](int w) { return w == 1500; }, "resized");
    expectShows(snapshotPictures(""), "window-resized");
    EXPECT_EQ(display_->screenshot(window_).width, 1500);
    ASSERT_TRUE(display_->xdotool({"windowsize", std::to_string(window_), "900", "600"}));
    waitForWidth([](int w) { return w == 900; }, "resized smaller");
    expectShows(snapshotPictures(""), "window-resized-smaller");
    EXPECT_EQ(display_->screenshot(window_).width, 900);

    press({"Return"});
    expectShows(snapshotPictures("{Enter}"), "window-form-resized");
}

TEST(MolveranWindowWithoutDisplay, DriversThatShowNothingAreRefusedInOneLineWithStatusOne) {
    for (const char* driver : {"dummy", "offscreen"}) {
        auto errors = std::filesystem::path(testing::TempDir()) /
                      ("window-test-invisible-" + std::to_string(getpid()) + ".txt");
        ChildProcess program({MOLVERAN_WINDOW_PROGRAM},
                             {std::string("SDL_VIDEODRIVER=") + driver, "SDL_AUDIODRIVER=dummy",
                              libraryLeaksAllowed},
                             errors.string());
        auto status = program.waitForExit(busyMachine);
        ASSERT_TRUE(status.has_value()) << driver;
        EXPECT_EQ(*status, 1) << driver;
        std::ifstream in(errors);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(errors);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_TRUE(text.starts_with("molveran-window: ")) << text;
        EXPECT_NE(text.find(driver), std::string::npos) << text;
    }
}

TEST(MolveranWindowWithoutDisplay, SaysSoInOneLineAndEndsWithStatusOne) {
    struct Case {
        const char* name;
        std::vector<std::string> environment;
        const char* shown; // in the line
    };
    const Case cases[] = {
        {"NoDisplay", {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11"}, "DISPLAY"},
        // Values with bytes a terminal obeys are shown escaped (they could set the window's
        // title or clear the screen where the line is read).
        {"DisplayWithEscapes",
         {"DISPLAY=\x1b]0;owned\x07:99", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
         "DISPLAY=\\x1B]0;owned\\x07:99"},
        {"DriverWithEscapes",
         {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER=\x1b[2Jx11"},
         "\\x1B[2Jx11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto errors = std::filesystem::path(testing::TempDir()) /
                      ("window-test-nodisplay-" + std::to_string(getpid()) + ".txt");
        std::vector<std::string> environment = c.environment;
        environment.push_back(libraryLeaksAllowed);
        ChildProcess program({MOLVERAN_WINDOW_PROGRAM}, environment, errors.string());
        auto status = program.waitForExit(busyMachine);
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 1);
        std::ifstream in(errors);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(errors);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_TRUE(text.starts_with("molveran-window: ")) << text;
        EXPECT_NE(text.find(c.shown), std::string::npos) << text;
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << "a raw ESC in: " << text;
        EXPECT_EQ(text.find('\x07'), std::string::npos) << "a raw BEL in: " << text;
    }
}

} // namespace
} // namespace molveran
