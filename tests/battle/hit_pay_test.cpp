// Which hits pay: only the player's, whether or not anything shows of it.
// Enemy strikes and enemy arrows land and hurt, but earn nothing, write no coin
// line and show no coin text, even where the enemy's unit or arrow carries
// coins of its own.
#include <gtest/gtest.h>

#include "battle/battle_fixture.hpp"
#include "profile/GameManager.hpp"
#include "runtime/engine.hpp"
#include "ui/UiManager.hpp"

using game::Monster;
using game::UiManager;
using game::Warrior;
using game::Weapon;

namespace {

struct BattleHitPay : testing_support::BattleFixture {};

}  // namespace

TEST_F(BattleHitPay, EnemyStrikesAndArrowsEarnNothing) {
    open_arena();
    prefs().set_int("coin", 10);
    // The player's unit never strikes within the test; its health tells the
    // enemies' blows (1 each) from their arrows (100 each) apart.
    Monster& mine = melee(false, {0, 0, 0}, stats(100000, 1, 1000.0f, 3));
    Monster& striker = melee(true, {0, 0, -1.0f}, stats(100, 1, 0.5f), "enemy_melee_x");
    Warrior& bow = archer(true, {2, 0, -6.0f}, stats(100, 100, 1.0f), "enemy_archer");
    striker.hit_coin = 9;
    bow.hit_coin = 9;
    for (platform::Object* a : bow.arrows) a->get<Weapon>()->hit_coin = 9;
    step();
    UiManager::instance->btn_fight();
    step(60 * 8);
    const int lost = 100000 - mine.health;
    EXPECT_GE(lost % 100, 3) << "the enemy's blows landed";
    EXPECT_GE(lost / 100, 3) << "the enemy's arrows landed";
    EXPECT_EQ(UiManager::instance->total_coin_in_level, 0);
    EXPECT_EQ(game::GameManager::instance->getcoin(), 10);
    EXPECT_EQ(count_log("coins"), 0);
    EXPECT_EQ(mine.object().find_child("text_coin"), nullptr);
}

// A paying hit writes its line and credits the level's earnings and the
// balance alike when its text shows, when nothing is drawn, and when the
// victim has no coin text at all.
TEST_F(BattleHitPay, APlayersHitPaysTheSameWhateverShowsOfIt) {
    const struct {
        const char* name;
        bool drawn, coin_text, arrow;
    } cases[] = {
        {"a strike, shown", true, true, false},         {"a strike, nothing drawn", false, true, false},
        {"a strike, no coin text", true, false, false}, {"an arrow, shown", true, true, true},
        {"an arrow, nothing drawn", false, true, true}, {"an arrow, no coin text", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_arena();
        engine().set_drawn(c.drawn);
        prefs().set_int("coin", 10);
        if (c.arrow)
            archer(false, {0, 0, 2.0f}, stats(50, 1, 1.0f, 3));
        else
            melee(false, {0, 0, 0}, stats(50, 1, 1.0f, 3));
        Monster& victim = melee(true, {0, 0, -1.0f}, stats(100, 0, 100.0f), "enemy_melee_x");
        if (!c.coin_text) victim.text_pref = {};
        step();
        UiManager::instance->btn_fight();
        for (int i = 0; i < 300 && victim.health == 100; ++i) step();
        ASSERT_EQ(victim.health, 99);
        EXPECT_EQ(count_log("coins"), 1);
        EXPECT_EQ(UiManager::instance->total_coin_in_level, 3);
        EXPECT_EQ(game::GameManager::instance->getcoin(), 13);
        EXPECT_EQ(victim.object().find_child("text_coin") != nullptr, c.drawn && c.coin_text);
    }
}
