/*
 * Runs the game from its splash scene and checks the loading bar's timeline, the vibration at the
 * load and the two link buttons. A test calls start(), sets the preferences it needs and then
 * calls boot(), so that the settings are in place before the game runs. After that it steps frames
 * or taps buttons and reads what the session's devices recorded.
 */
#include <gtest/gtest.h>

#include "runtime/engine.hpp"
#include "devices/haptics.hpp"
#include "devices/links.hpp"
#include "runtime/ui.hpp"
#include "support/session_fixture.hpp"

namespace {

struct Splash : testing_support::SessionFixture {
    float fill() { return engine().find_any("Bar")->child(0)->get<platform::Image>()->fill_amount; }
};

}  // namespace

TEST_F(Splash, TimelineFillsTheBarInTwoStagesAndLoadsLevelsAt437Seconds) {
    start();
    boot();
    engine().step();  // the splash's first frame
    const std::int64_t first = engine().frame();
    EXPECT_EQ(session->ads().initialized(), 1);
    std::int64_t loaded = -1;
    float at_2_25 = -1, at_2_35 = -1, at_4_2 = -1;
    // The cap of 600 frames ends the loop if the levels do not load; loaded then stays -1 and the
    // time check below fails.
    while (loaded < 0 && engine().frame() < 600) {
        engine().step();
        const double t = static_cast<double>(engine().frame() - first) / engine().fps();
        // At 60 frames a second a frame lasts 0.0167 s, so a window of 0.009 s to each side is
        // sure to catch one.
        if (std::abs(t - 2.25) < 0.009) at_2_25 = fill();
        if (std::abs(t - 2.35) < 0.009) at_2_35 = fill();
        if (std::abs(t - 4.2) < 0.009) at_4_2 = fill();
        if (engine().active_scene_name() == "levels") loaded = engine().frame();
    }
    const double t = static_cast<double>(loaded - first) / engine().fps();
    // 4.37 s is 262.2 frames, not a whole number, so the check allows one frame.
    EXPECT_NEAR(t, 4.37, 1.0 / 60.0) << "the level scene is requested 4.37 s after the first frame";
    EXPECT_FLOAT_EQ(at_2_25, 0.5f);
    EXPECT_FLOAT_EQ(at_2_35, 0.5f) << "the bar holds at half until the second fill";
    EXPECT_FLOAT_EQ(at_4_2, 1.0f);
}

TEST_F(Splash, VibratesOnceAtTheLoadEvenWithVibrationOff) {
    start();
    prefs().set_int("firsttime_genaral", 0);
    prefs().set_int("vibration", 0);
    boot();
    enter_levels();
    EXPECT_EQ(session->haptics().vibrations(), 1);
    EXPECT_TRUE(session->haptics().pulses().empty());
}

TEST_F(Splash, LinkButtonsClickWithSoundOffAndOpenTheConfiguredAddresses) {
    start();
    prefs().set_int("firsttime_genaral", 0);
    prefs().set_int("sound", 0);
    boot();
    step();
    tap("privacyPolicy");
    tap("MoreGames");
    // The music starts on the first frame whatever the sound setting; the link
    // buttons' clicks do not go through the sound manager either.
    EXPECT_EQ(session->audio().history(), (std::vector<std::string>{"music", "click", "click"}));
    const auto& cfg = session->data().config;
    EXPECT_EQ(session->links().opened(), (std::vector<std::string>{cfg.privacy_policy_url, cfg.more_games_url}));
}
