/*
 * Checks the timed sequence after a won or lost fight by stepping an in-process session at 60
 * frames a second and looking just before and at each change. show_win and show_lose start the
 * sequence: loading overlay, interstitial, then the result panel. The stored level and the device
 * records are shared by all steps of a test, and take_interstitials empties its count, so the
 * order of steps and reads matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "devices/ads.hpp"
#include "devices/audio.hpp"
#include "devices/haptics.hpp"
#include "runtime/effects.hpp"
#include "profile/GameManager.hpp"
#include "support/session_fixture.hpp"
#include "ui/UiManager.hpp"

using game::GameManager;
using game::UiManager;

namespace {

struct UiResults : testing_support::SessionFixture {
    void SetUp() override {
        start();
        boot();
        enter_levels();
        // Level 4 is LEVEL5 to the player: a win moves it to 5, which loads as LEVEL6, and a retry
        // loads LEVEL5 again.
        prefs().set_int("level_general", 4);
    }
    // Steps before it looks, so the result counts frames from the call and is at least 1, even for
    // something already shown. It is -1 when the limit runs out, which a check for a value above 0
    // catches.
    int frames_until_shown(const std::string& name, int limit) {
        for (int i = 1; i <= limit; ++i) {
            step();
            if (is_shown(name)) return i;
        }
        return -1;
    }
    bool played(const std::string& clip) {
        const auto& h = session->audio().history();
        return std::find(h.begin(), h.end(), clip) != h.end();
    }
};

}  // namespace

TEST_F(UiResults, WinStoresTheNextLevelAtOnceAndShowsThePanelAfterFiveSecondsTwo) {
    UiManager& ui = *UiManager::instance;
    ui.total_coin_in_level = 1234;
    (void)session->ads().take_interstitials();
    ui.show_win();
    EXPECT_EQ(GameManager::instance->getlevel(), 5) << "the level is advanced before any panel";
    EXPECT_EQ(label("txt_earning_win"), "+1234M");
    EXPECT_EQ(ui.confetti->plays(), 1);
    EXPECT_TRUE(played("win"));

    // 2.5 s to the overlay, 2.4 s of overlay, 0.1 s, the interstitial, 0.2 s.
    EXPECT_EQ(frames_until_shown("LoadingObj", 400), 150);
    // 150 + 143 = 293 frames still have the overlay; frame 294 is 4.9 s and takes it away, frame
    // 300 is 5.0 s with the interstitial, and frame 312 is 5.2 s with the panel.
    step(143);
    EXPECT_TRUE(is_shown("LoadingObj"));
    step();
    EXPECT_FALSE(is_shown("LoadingObj"));
    EXPECT_EQ(session->ads().take_interstitials(), 0);
    step(6);
    EXPECT_EQ(session->ads().take_interstitials(), 1);
    EXPECT_TRUE(is_shown("ingame"));
    step(11);
    EXPECT_FALSE(is_shown("winpanel"));
    step();
    EXPECT_TRUE(is_shown("winpanel"));
    EXPECT_FALSE(is_shown("ingame"));
    EXPECT_EQ(GameManager::instance->getlevel(), 5) << "the level is advanced once";
}

TEST_F(UiResults, LoseKeepsTheLevelAndShowsThePanelAfterFourSecondsFour) {
    UiManager& ui = *UiManager::instance;
    ui.total_coin_in_level = 0;
    ui.show_lose();
    EXPECT_EQ(label("txt_earning_lose"), "+0M");
    EXPECT_TRUE(played("lose"));
    EXPECT_EQ(ui.confetti->plays(), 0);
    (void)session->ads().take_interstitials();
    // 1.7 s to the overlay, 2.4 s of overlay (off at 4.1 s), 0.1 s, the
    // interstitial at 4.2 s, 0.2 s, the panel at 4.4 s.
    EXPECT_EQ(frames_until_shown("LoadingObj", 400), 102);
    step(143);
    EXPECT_TRUE(is_shown("LoadingObj"));
    step();  // frame 246: 4.1 s
    EXPECT_FALSE(is_shown("LoadingObj"));
    step(5);
    EXPECT_EQ(session->ads().take_interstitials(), 0);
    step();  // frame 252: 4.2 s
    EXPECT_EQ(session->ads().take_interstitials(), 1);
    EXPECT_FALSE(is_shown("lose_panel"));
    EXPECT_EQ(frames_until_shown("lose_panel", 400), 12);
    EXPECT_FALSE(is_shown("ingame"));
    EXPECT_FALSE(is_shown("winpanel"));
    EXPECT_EQ(GameManager::instance->getlevel(), 4);
}

TEST_F(UiResults, LeavingTheWinPanelStartsTheStoredNextLevelWithoutAdvancingAgain) {
    UiManager::instance->show_win();
    ASSERT_GT(frames_until_shown("winpanel", 400), 0);
    // The button gets its own wait, so the test does not depend on it coming up in the same frame
    // as the panel.
    ASSERT_GT(frames_until_shown("no_thanks_btn", 200), 0);
    tap("no_thanks_btn");
    wait(1.0);
    step(2);  // the load at the end of the coin burst, the new scene's first frame
    EXPECT_EQ(GameManager::instance->getlevel(), 5);
    EXPECT_EQ(label("level_nbr_txt"), "LEVEL6");
    EXPECT_TRUE(is_shown("ingame"));
    EXPECT_FALSE(is_shown("winpanel"));
}

TEST_F(UiResults, RetryFromTheLosePanelRestartsTheSameLevel) {
    UiManager::instance->show_lose();
    ASSERT_GT(frames_until_shown("lose_panel", 400), 0);
    (void)session->ads().take_interstitials();
    // The history still holds the sounds from before the tap, such as the lose clip, so its size
    // here marks where the retry's own sounds begin.
    const std::size_t sounds = session->audio().history().size();
    const std::size_t pulses = session->haptics().pulses().size();
    const int vibrations = session->haptics().vibrations();
    tap("btn_retry");
    EXPECT_EQ(session->ads().take_interstitials(), 1);
    EXPECT_EQ(std::vector<std::string>(session->audio().history().begin() + static_cast<std::ptrdiff_t>(sounds),
                                       session->audio().history().end()),
              std::vector<std::string>{"button"});
    EXPECT_EQ(session->haptics().pulses().size(), pulses) << "retry gives no pulse";
    EXPECT_EQ(session->haptics().vibrations(), vibrations);
    step(2);
    EXPECT_EQ(label("level_nbr_txt"), "LEVEL5");
    EXPECT_FALSE(is_shown("lose_panel"));
}
