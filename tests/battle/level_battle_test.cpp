#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "battle/Monster.hpp"
#include "battle/Warrior.hpp"
#include "board/GameController.hpp"
#include "devices/audio.hpp"
#include "devices/log.hpp"
#include "runtime/engine.hpp"
#include "profile/GameManager.hpp"
#include "support/session_fixture.hpp"
#include "ui/UiManager.hpp"

namespace {

struct BattleLevel : testing_support::SessionFixture {
    game::GameController& gc() { return *engine().find_component<game::GameController>(); }
    bool until_result(double seconds) {
        const auto frames = engine().frames_for(seconds);
        for (std::int64_t i = 0; i < frames; ++i) {
            if (gc().game_start && !gc().game_run) return true;
            step();
        }
        return gc().game_start && !gc().game_run;
    }
    int count_log(const std::string& line) {
        const auto& h = session->log().history();
        return static_cast<int>(std::count(h.begin(), h.end(), line));
    }
    // A digest of every unit's health, pose and place, and the coins.
    std::string digest() {
        std::string d;
        for (auto* m : engine().find_components<game::Monster>())
            d += std::to_string(m->health) + m->current_anim + std::to_string(m->object().position().x) + ";";
        for (auto* w : engine().find_components<game::Warrior>())
            d += std::to_string(w->health) + w->current_anim + ";";
        return d + std::to_string(game::GameManager::instance->getcoin()) + "@" + std::to_string(engine().frame());
    }
};

}  // namespace

TEST_F(BattleLevel, FirstRunFightIsWonAndTheWinPanelOffersTheNextLevel) {
    start();
    boot();
    enter_levels();
    step(2);  // the level group registers its units on its own first frame
    tap("btn_fight");
    EXPECT_FALSE(is_shown("game_control"));
    EXPECT_FALSE(is_shown("btn_cadre"));
    EXPECT_FALSE(is_shown("btn_setting"));
    EXPECT_TRUE(is_shown("btn_retr"));
    EXPECT_FALSE(game::UiManager::instance->cadre_mesh->enabled);
    ASSERT_TRUE(until_result(120));
    const int earned = game::UiManager::instance->total_coin_in_level;
    EXPECT_GT(earned, 0);
    EXPECT_EQ(game::GameManager::instance->getlevel(), 1);
    EXPECT_EQ(game::GameManager::instance->getcoin(), earned);
    wait(5.2);
    EXPECT_TRUE(is_shown("winpanel"));
    // The blow that ends the battle credits its coins just after the result; the
    // panel shows everything earned once it appears.
    const std::string text = label("txt_earning_win");
    EXPECT_EQ(text, "+" + std::to_string(earned) + "M");
    wait(1.5);  // No Thanks appears 1.5 s after the spin's first frame
    step();
    tap("no_thanks_btn");
    wait(1.0);
    step(2);
    EXPECT_EQ(label("level_nbr_txt"), "LEVEL2");
    EXPECT_EQ(game::GameManager::instance->getlevel(), 1);
    EXPECT_FALSE(gc().game_start);
}

// Twice as the window plays it, then once with nothing drawn as the driver and
// the simulator play it: what only shows (coin texts, facing, poses) never
// changes the battle.
TEST_F(BattleLevel, TheSameSeedPlaysTheSameBattleDrawnOrNot) {
    std::string runs[3];
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        std::string& r = runs[i];
        start({.seed = 42, .memory_prefs = true, .drawn = i < 2});
        boot();
        prefs().set_int("level_general", 6);
        for (int slot : {0, 1, 2, 3}) prefs().set_int("monster_type" + std::to_string(slot), 2 + slot % 2);
        for (int slot : {10, 12, 14}) prefs().set_int("warrior_type" + std::to_string(slot), 2);
        enter_levels();
    step(2);  // the level group registers its units on its own first frame
        tap("btn_fight");
        ASSERT_TRUE(until_result(120));
        wait(1);
        r = digest();
    }
    EXPECT_EQ(runs[0], runs[1]);
    EXPECT_EQ(runs[2], runs[0]);
}

TEST_F(BattleLevel, AStrongUnitWalksPastTheBodiesOfItsVictimsToTheArcherBehind) {
    // Level 3's group: two level-1 melee units in front, one level-1 archer far
    // behind them. A single level-6 melee unit kills both, then must walk
    // between their bodies to the archer. Nothing of this takes half a minute.
    for (std::uint64_t seed = 1; seed <= 7; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        start({.seed = seed, .memory_prefs = true});
        boot();
        prefs().set_int("level_general", 2);
        for (int slot = 0; slot < 15; ++slot) {
            prefs().set_int("monster_type" + std::to_string(slot), slot == 7 ? 6 : 0);
            prefs().set_int("warrior_type" + std::to_string(slot), 0);
        }
        enter_levels();
        step(2);  // the level group registers its units on its own first frame
        tap("btn_fight");
        ASSERT_TRUE(until_result(30)) << "the battle stalls";
        EXPECT_EQ(count_log("you win"), 1);
        game::Monster* hero = nullptr;
        for (auto* m : engine().find_components<game::Monster>())
            if (!m->is_enemy) hero = m;
        ASSERT_NE(hero, nullptr);
        EXPECT_TRUE(hero->active);
        EXPECT_EQ(hero->current_anim, "win");
    }
}

TEST_F(BattleLevel, RetryDuringTheFightKeepsTheCoinsAndTheLevel) {
    start();
    boot();
    prefs().set_int("level_general", 2);
    for (int slot : {0, 1, 2}) prefs().set_int("monster_type" + std::to_string(slot), 3);
    enter_levels();
    step(2);  // the level group registers its units on its own first frame
    (void)session->audio().take_played();
    const std::size_t pulses = session->haptics().pulses().size();
    tap("btn_fight");
    EXPECT_TRUE(session->audio().take_played().empty()) << "the fight button plays no sound";
    EXPECT_EQ(session->haptics().pulses().size(), pulses + 1);
    for (int i = 0; i < 1200 && game::UiManager::instance->total_coin_in_level == 0; ++i) step();
    const int coins = game::GameManager::instance->getcoin();
    ASSERT_GT(coins, 0);
    tap("btn_retr");
    step(2);
    EXPECT_EQ(game::GameManager::instance->getcoin(), coins);
    EXPECT_EQ(game::GameManager::instance->getlevel(), 2);
    EXPECT_EQ(label("level_nbr_txt"), "LEVEL3");
    EXPECT_EQ(game::UiManager::instance->total_coin_in_level, 0);
    EXPECT_TRUE(gc().game_run);
    EXPECT_FALSE(gc().game_start);
}

TEST_F(BattleLevel, TheStartingBoardLosesTheLastLevelAndRetriesIt) {
    start();
    boot();
    prefs().set_int("level_general", 19);
    enter_levels();
    step(2);  // the level group registers its units on its own first frame
    ASSERT_EQ(label("level_nbr_txt"), "LEVEL20");
    tap("btn_fight");
    ASSERT_TRUE(until_result(120));
    wait(4.4);
    EXPECT_TRUE(is_shown("lose_panel"));
    EXPECT_FALSE(is_shown("winpanel"));
    EXPECT_EQ(game::GameManager::instance->getlevel(), 19);
    tap("btn_retry");
    step(2);
    EXPECT_EQ(label("level_nbr_txt"), "LEVEL20");
}
