// Which hits pay: only the player's. Enemy strikes and enemy arrows land and
// hurt, but earn nothing, write no coin line and show no coin text, even where
// the enemy's unit or arrow carries coins of its own.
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
