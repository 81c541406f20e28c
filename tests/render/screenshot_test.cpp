// The binary's screenshot mode, run as a player's machine would run it: under
// Xvfb (or SDL's offscreen driver) with Mesa's software renderer.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "gl_fixture.hpp"
#include "support/process.hpp"
#include "support/session_fixture.hpp"

using render_test::Rgb;
using render_test::Shot;
using testing_support::ProcessResult;
using testing_support::TempDir;

namespace {

bool has_xvfb() { return access("/usr/bin/xvfb-run", X_OK) == 0; }

ProcessResult screenshot(const TempDir& dir, const std::vector<std::string>& flags) {
    std::vector<std::string> args = {"--profile", (dir.path() / "profile").string()};
    args.insert(args.end(), flags.begin(), flags.end());
    // Leak checking stays off in the child only: the X11, D-Bus and Mesa driver
    // libraries it loads keep a few allocations to exit. The renderer's own code is
    // leak-checked in-process by the RenderScene and RenderUi suites.
    std::vector<std::string> env = {"LIBGL_ALWAYS_SOFTWARE=1", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    if (has_xvfb()) {
        std::vector<std::string> x = {"-a", "-s", "-screen 0 1080x1920x24", MB_BINARY};
        x.insert(x.end(), args.begin(), args.end());
        return testing_support::run_program("xvfb-run", x, {}, env);
    }
    env.push_back("SDL_VIDEODRIVER=offscreen");
    return testing_support::run_game(args, {}, env);
}

bool load_png(const std::string& path, Shot& shot) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    shot.width = static_cast<int>(image.width);
    shot.height = static_cast<int>(image.height);
    shot.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, shot.rgba.data(), 0, nullptr) != 0;
}

// Runs the screenshot and loads it; skips when no display can be had at all.
Shot take(const TempDir& dir, const std::vector<std::string>& flags) {
    const std::string png = (dir.path() / "shot.png").string();
    std::vector<std::string> f = {"--screenshot", png};
    f.insert(f.end(), flags.begin(), flags.end());
    const ProcessResult r = screenshot(dir, f);
    Shot s;
    if (r.exit_code == 3 && r.err.find("no display") != std::string::npos) return s;
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(load_png(png, s)) << "no PNG written: " << r.err;
    return s;
}

#define TAKE_OR_SKIP(shot, dir, ...)                                           \
    Shot shot = take(dir, __VA_ARGS__);                                        \
    if (shot.width == 0 && !::testing::Test::HasFailure()) GTEST_SKIP() << "no X server or offscreen display here"

constexpr Rgb kNight{23, 28, 51};
constexpr Rgb kGold{255, 204, 51};
constexpr Rgb kNeutral{87, 97, 133};
constexpr Rgb kFight{237, 71, 56};

TEST(RenderScreenshot, SplashShowsTitleBarAndLinkButtons) {
    TempDir dir;
    TAKE_OR_SKIP(s, dir, {"--after", "1", "--size", "540x960"});
    ASSERT_EQ(s.width, 540);
    ASSERT_EQ(s.height, 960);
    s.save_if_asked("shot_splash");
    EXPECT_GT(s.count(kNight, 6, 0, 0, 540, 960), 540 * 960 / 2) << "the splash backdrop";
    EXPECT_GT(s.count(kGold, 30, 0, 280, 540, 360), 2000) << "the gold title MERGE";
    EXPECT_GT(s.count(kGold, 30, 98, 633, 444, 655), 500) << "the loading bar has started filling";
    EXPECT_GT(s.count(kNeutral, 6, 45, 850, 255, 905), 6000) << "the Privacy Policy button";
    EXPECT_GT(s.count({255, 255, 255}, 50, 45, 850, 255, 905), 150) << "its caption";
}

TEST(RenderScreenshot, LevelScreenAfterTheSplashAtFullSize) {
    TempDir dir;
    TAKE_OR_SKIP(s, dir, {"--after", "5", "--size", "1080x1920"});
    s.save_if_asked("shot_levels");
    EXPECT_GT(s.count(kFight, 12, 360, 1680, 720, 1880), 360 * 200 / 2) << "the FIGHT button";
    EXPECT_GT(s.count({255, 255, 255}, 40, 340, 50, 740, 170), 1500) << "the level label";
}

TEST(RenderScreenshot, ADriverScriptRunsBeforeThePicture) {
    TempDir dir;
    const auto script = dir.path() / "to_levels.txt";
    std::ofstream(script) << "until scene levels\n";
    TAKE_OR_SKIP(s, dir, {"--after", "0.1", "--size", "540x960", "--script", script.string()});
    // 0.1 s alone would still show the splash.
    EXPECT_GT(s.count(kFight, 12, 180, 840, 360, 940), 180 * 100 / 2) << "the level screen's FIGHT button";
    EXPECT_LT(s.count(kGold, 30, 0, 280, 540, 360), 200) << "no splash title";
}

TEST(RenderScreenshot, TheCardPanelShowsTheUnitFiguresOnItsCards) {
    TempDir dir;
    const auto script = dir.path() / "cards.txt";
    // One frame after the load: the screen finds its controller on its first frame.
    std::ofstream(script) << "until scene levels\nframes 1\ntap btn_cadre\n";
    TAKE_OR_SKIP(s, dir, {"--after", "0.2", "--size", "540x960", "--script", script.string()});
    s.save_if_asked("shot_cards");
    // The first melee card (unlocked): its figure stands on a light disc at
    // reference (179, 582) to (291, 694), half that in this window.
    constexpr Rgb kSkin{250, 205, 165};
    EXPECT_GT(s.count(kSkin, 45, 86, 284, 148, 350), 15) << "the figure's face and hands";
    EXPECT_GT(s.count({61, 143, 242}, 40, 105, 300, 129, 340), 30) << "its blue clothes, inside the disc";
    EXPECT_LT(s.count({224, 232, 255}, 12, 86, 284, 148, 350), 60 * 60 * 8 / 10) << "not a blank disc";
    // A locked card's cover lies over its figure: no bright face shows through.
    EXPECT_LT(s.count(kSkin, 30, 162, 284, 224, 350), 5) << "the second card is locked";
}

// A landscape window with a panel open: beside the portrait layout the ground
// runs on to the window's edges, dimmed like the board, and the top bar runs
// across; no sky shows where the ground would have ended.
TEST(RenderScreenshot, ALandscapeWindowIsDimmedAndFilledToItsEdges) {
    TempDir dir;
    const auto script = dir.path() / "landscape.txt";
    std::ofstream(script) << "until scene levels\npref set guide_steps 7\nframes 1\ntap btn_cadre\n";
    TAKE_OR_SKIP(s, dir, {"--after", "0.3", "--size", "1280x720", "--script", script.string()});
    s.save_if_asked("shot_landscape_panel");
    ASSERT_EQ(s.width, 1280);
    for (int x : {0, 1, 1278, 1279}) {
        int dimmed_ground = 0;
        for (int y = 90; y < 720; ++y) {
            const Rgb c = s.at(x, y);
            if (c.g > c.r + 15 && c.g > c.b + 15 && c.g < 120) ++dimmed_ground;
        }
        EXPECT_EQ(dimmed_ground, 720 - 90) << "column " << x << ": dimmed ground all the way down";
        const Rgb bar = s.at(x, 20);
        EXPECT_LT(std::max({bar.r, bar.g, bar.b}), 40) << "column " << x << ": the top bar, dimmed";
    }
}

TEST(RenderScreenshot, AnUnwritablePictureIsAnErrorNotACrash) {
    TempDir dir;
    const ProcessResult r =
        screenshot(dir, {"--screenshot", (dir.path() / "missing" / "x.png").string(), "--after", "0"});
    if (r.exit_code == 3 && r.err.find("no display") != std::string::npos) GTEST_SKIP() << "no display";
    EXPECT_NE(r.exit_code, 0);
    EXPECT_GE(r.exit_code, 1) << "a clean exit status, not a signal";
    EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

// The window as a player runs it, on SDL's offscreen driver (no display, no
// vsync): it closes by itself after --run-for and writes one line a drawn frame
// to --frame-log; a log it cannot write is an error on closing.
TEST(RenderWindowRun, ClosesByItselfAndLogsEveryFrame) {
    TempDir dir;
    const std::string log = (dir.path() / "frames.txt").string();
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "LIBGL_ALWAYS_SOFTWARE=1",
                                          "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
    const ProcessResult r = testing_support::run_game(
        {"--profile", (dir.path() / "p").string(), "--run-for", "3", "--frame-log", log}, {}, env);
    if (r.exit_code == 3 && r.err.find("no display") != std::string::npos) GTEST_SKIP() << "no display";
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::ifstream in(log);
    std::string header;
    ASSERT_TRUE(std::getline(in, header)) << "no frame log written";
    EXPECT_EQ(header, "# start_ms busy_ms");
    double start = 0, busy = 0, last = -1;
    int frames = 0;
    while (in >> start >> busy) {
        EXPECT_GT(start, last) << "frames in the order drawn";
        EXPECT_GE(busy, 0.0);
        EXPECT_LT(start, 3000.0 + 1000.0) << "drawn after the window should have closed";
        last = start;
        ++frames;
    }
    EXPECT_GE(frames, 5);

    const ProcessResult bad = testing_support::run_game(
        {"--profile", (dir.path() / "p").string(), "--run-for", "0.5", "--frame-log",
         (dir.path() / "missing" / "frames.txt").string()},
        {}, env);
    EXPECT_GE(bad.exit_code, 1) << "a clean exit status, not a signal: " << bad.err;
    EXPECT_NE(bad.err.find("cannot write the frame log"), std::string::npos) << bad.err;
}

TEST(RenderScreenshot, NoDisplayIsOneClearLine) {
    TempDir dir;
    const ProcessResult r = testing_support::run_game(
        {"--profile", (dir.path() / "p").string(), "--screenshot", (dir.path() / "x.png").string()},
        {}, {"SDL_VIDEODRIVER=x11", "DISPLAY=:999999", "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

}  // namespace
