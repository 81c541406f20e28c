/*
 * Checks how the level screen reflects and changes the profile: the level caption, the coin or
 * video variant of the buy buttons, the earned coins and the vibration setting. Each test starts
 * and boots its own session, because the point at which the profile is written, before boot, after
 * boot or after the scene is entered, is part of the case. Tests that loop build a new session per
 * case, so nothing carries over.
 */
#include <gtest/gtest.h>

#include "devices/haptics.hpp"
#include "profile/GameManager.hpp"
#include "support/session_fixture.hpp"
#include "ui/UiManager.hpp"

using game::GameManager;
using game::UiManager;

namespace {
struct ScreenServices : testing_support::SessionFixture {};
}  // namespace

// Marking the first run as done before boot makes the seeded profile count as an existing one.
// Stored 0 must read LEVEL1 and stored 9 LEVEL10.
TEST_F(ScreenServices, LevelCaptionCountsFromOne) {
    for (int stored : {0, 9}) {
        start();
        prefs().set_int("firsttime_genaral", 0);
        prefs().set_int("level_general", stored);
        boot();
        enter_levels();
        EXPECT_EQ(label("level_nbr_txt"), "LEVEL" + std::to_string(stored + 1));
    }
}

TEST_F(ScreenServices, FirstRunShowsBothVideoVariantsAndKeepsThePriceLabels) {
    start();
    boot();
    enter_levels();
    EXPECT_TRUE(is_shown("btn_monster_ads"));
    EXPECT_FALSE(is_shown("btn_monster_"));
    EXPECT_TRUE(is_shown("btn_warrior_ads"));
    EXPECT_FALSE(is_shown("btn_warrior_"));
    EXPECT_EQ(label("txt_mmoney"), "0");
}

// The amounts are written between boot and the scene's first frames, in time for the choice of
// variant. A balance of 4 against a price of 4 is enough, so the comparison includes equality,
// while 4 against 132 leaves the video variant.
TEST_F(ScreenServices, CoinVariantStaysWhenTheBalanceCoversThePrice) {
    start();
    boot();
    prefs().set_int("coin", 4);
    prefs().set_int("coin_monster", 4);
    prefs().set_int("coin_warrior", 132);
    enter_levels();
    EXPECT_TRUE(is_shown("btn_monster_"));
    EXPECT_EQ(label("txt_coin_monster"), "4");
    EXPECT_TRUE(is_shown("btn_warrior_ads"));
}

TEST_F(ScreenServices, EarnedCoinsCountAndCreditButDoNotSwitchBuyControls) {
    start();
    boot();
    enter_levels();
    UiManager& ui = *UiManager::instance;
    // The level's counter and the balance are fed by separate calls, so both are made for each
    // amount: 3 + 5 gives 8 in each.
    ui.calcul_total_coin_in_level(3);
    ui.increase_money(3);
    ui.calcul_total_coin_in_level(5);
    ui.increase_money(5);
    EXPECT_EQ(ui.total_coin_in_level, 8);
    EXPECT_EQ(GameManager::instance->getcoin(), 8);
    EXPECT_EQ(label("txt_mmoney"), "8");
    EXPECT_TRUE(is_shown("btn_monster_ads")) << "only a scene load brings the coin variant back";
    // Adding zero must still rewrite the label from the balance, which the planted text proves.
    ui.txt_mmoney->text = "stale";
    ui.increase_money(0);
    EXPECT_EQ(label("txt_mmoney"), "8");
}

TEST_F(ScreenServices, VibrateAsksForOneHeavyPulseOnlyWhenTheSettingIsExactlyOne) {
    const struct {
        int setting;
        std::size_t pulses;
    } cases[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    for (const auto& c : cases) {
        start();
        boot();
        enter_levels();
        prefs().set_int("vibration", c.setting);
        UiManager::instance->_vibrate();
        const auto& pulses = session->haptics().pulses();
        // The size is asserted first because the element read below exists only when a pulse was
        // made.
        ASSERT_EQ(pulses.size(), c.pulses) << "setting " << c.setting;
        if (c.pulses) {
            const platform::HapticRequest expected{platform::HapticKind::heavy_impact, true, true, nullptr, -1};
            EXPECT_EQ(pulses[0], expected);
        }
    }
}

TEST_F(ScreenServices, ControlsTappedBeforeTheScreensFirstFrameDoNotCrash) {
    for (const char* control :
         {"btn_cadre", "btn_setting", "btn_fight", "btn_monster_", "btn_warrior_", "btn_training"}) {
        start();
        // The profile is seeded with 500 coins against prices of 4, so the buy controls are
        // affordable when tapped.
        prefs().set_int("firsttime_genaral", 0);
        prefs().set_int("coin", 500);
        prefs().set_int("coin_monster", 4);
        prefs().set_int("coin_warrior", 4);
        boot();
        while (engine().active_scene_name() != "levels") step();
        tap(control);  // the level scene is loaded; its first frame has not run
        // Lets the scene's first frames run after the early tap, so a failure that only shows up
        // there is caught too.
        step(3);
        EXPECT_EQ(engine().active_scene_name(), "levels") << control;
    }
}
