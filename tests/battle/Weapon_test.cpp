/*
 * Follows single arrows from launch to arrival, checking flight speed, landing, damage, coin
 * payment and what the end of the battle does to one in the air. Arrows are loaded by hand instead
 * of through fight_arrow, which keeps random victim draws out of the results. They cover 35 units
 * a second, so the 7 units to the victim take 0.2 s, and the frame rate passed to make decides how
 * many steps that is.
 */
#include <gtest/gtest.h>

#include "battle/battle_fixture.hpp"
#include "runtime/engine.hpp"
#include "profile/GameManager.hpp"
#include "ui/UiManager.hpp"

using game::Monster;
using game::Warrior;
using game::Weapon;

namespace {

struct BattleArrow : testing_support::BattleFixture {
    // A player archer whose first arrow rests at the origin, 7 units from a standing victim.
    Warrior* bow = nullptr;
    Monster* victim = nullptr;
    // Must run before arrow or shoot, since it fills in both unit pointers. The archer's arrows
    // deal 10 damage and pay 2 coins each.
    void make(int fps, int victim_health = 100) {
        open_arena(fps);
        bow = &archer(false, {0, 0, 0}, stats(50, 10, 100.0f, 2));
        victim = &melee(true, {0, 0, 0}, stats(victim_health, 0, 100.0f), "enemy");
        step();
        gc().game_start = true;
        Weapon& w = arrow(0);
        // Measured from where the arrow really rests after the first frame, so the flight is
        // exactly 7 units wherever the pool sits on the archer.
        victim->object().set_position(w.object().position() + glm::vec3(7, 0, 0));
    }
    Weapon& arrow(int i) { return *bow->arrows[static_cast<std::size_t>(i)]->get<Weapon>(); }
    // Loads and starts arrow i at the victim, as a shot does.
    void shoot(int i, Monster& at) {
        Weapon& w = arrow(i);
        w.object().set_active(true);
        w.enemy = at.object().ref();
        w.damage = bow->damage;
        w.hit_coin = bow->hit_coin;
        w.is_enemy = false;
        // Comes last, once the victim, damage, coins and side are loaded for the flight.
        w.start_follow(nullptr);
    }
};

}  // namespace

TEST_F(BattleArrow, SevenUnitsAtThirtyFramesASecondArriveInTheSixthFrame) {
    make(30);
    const glm::vec3 rest = arrow(0).object().position();
    shoot(0, *victim);
    step(5);
    EXPECT_TRUE(arrow(0).is_active);
    // Each frame covers 35 / 30, about 1.17 units: five frames make 5.83, short of 7, and the
    // sixth completes the distance.
    EXPECT_NEAR(glm::length(arrow(0).object().position() - rest), 5 * 35.0f / 30.0f, 1e-4f);
    EXPECT_EQ(victim->health, 100);
    step();
    EXPECT_FALSE(arrow(0).is_active);
    EXPECT_EQ(victim->health, 90);
    EXPECT_FALSE(arrow(0).object().active_self());
    EXPECT_EQ(arrow(0).object().position(), rest) << "back at rest";
    EXPECT_EQ(arrow(0).first_pos, rest);
}

TEST_F(BattleArrow, AFrameLongerThanTheRestOfTheFlightLandsOnTheVictimAtOnce) {
    make(4);  // 8.75 units a frame
    shoot(0, *victim);
    step();
    EXPECT_FALSE(arrow(0).is_active);
    EXPECT_EQ(victim->health, 90);
    EXPECT_EQ(game::step_toward({0, 0, 0}, {7, 0, 0}, 8.75f), glm::vec3(7, 0, 0)) << "exactly on the goal";
    // A step equal to the distance left also lands exactly on the goal.
    EXPECT_EQ(game::step_toward({0, 0, 0}, {7, 0, 0}, 7.0f), glm::vec3(7, 0, 0));
}

TEST_F(BattleArrow, TheBattlesEndMidFlightHidesTheArrowWhereItIsWithoutDamage) {
    make(30);
    const glm::vec3 rest = arrow(0).object().position();
    shoot(0, *victim);
    step(2);
    // The arrow still makes its third step, ending 3.5 units out, before it stops; unlike after a
    // hit, it does not return to rest.
    gc().game_run = false;
    step();
    EXPECT_FALSE(arrow(0).is_active);
    EXPECT_FALSE(arrow(0).object().active_self());
    EXPECT_NEAR(glm::length(arrow(0).object().position() - rest), 3 * 35.0f / 30.0f, 1e-4f)
        << "made that frame's step, stayed there";
    EXPECT_EQ(victim->health, 100);
    EXPECT_EQ(game::UiManager::instance->total_coin_in_level, 0);
}

TEST_F(BattleArrow, PlayerArrowsPayOnEveryArrivalEvenAtADeadVictim) {
    make(30, 10);
    melee(true, {0, 0, -30}, stats(100, 0, 100.0f), "bystander");  // keeps the battle going
    step();
    // Zeroes the saved coins so that the balance read below holds only what these two arrows pay.
    prefs().set_int("coin", 0);
    shoot(0, *victim);
    shoot(1, *victim);
    step(6);  // both arrive this frame; the first kills
    EXPECT_FALSE(victim->active);
    // The first arrow's 10 damage takes all 10 health; a second hit that counted would show as
    // -10.
    EXPECT_EQ(victim->health, 0) << "the second arrow dealt nothing";
    // Two arrivals at 2 coins each, so the arrow that finds a dead victim pays as well.
    EXPECT_EQ(game::UiManager::instance->total_coin_in_level, 4);
    EXPECT_EQ(game::GameManager::instance->getcoin(), 4);
}

TEST_F(BattleArrow, EnemyArrowsNeverPay) {
    make(30);
    Monster& mine = melee(false, victim->object().position(), stats(100, 0, 100.0f));
    step();
    Weapon& w = arrow(0);
    w.object().set_active(true);
    w.enemy = mine.object().ref();
    w.damage = 7;
    // The player archer's arrow serves as an enemy one here through this flag, aimed at a player
    // unit.
    w.is_enemy = true;
    w.start_follow(nullptr);
    step(6);
    EXPECT_EQ(mine.health, 93);
    EXPECT_EQ(game::UiManager::instance->total_coin_in_level, 0);
}
