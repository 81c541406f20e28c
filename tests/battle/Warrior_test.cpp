/*
 * Exercises archers inside a real battle scene: how a shot takes an arrow from the pool, picks a
 * victim, follows the hit cycle and ends a battle that has no enemy left. Each test opens an empty
 * arena, places its units and steps one frame before acting on them. Most then call fight_arrow
 * directly, so shots fall exactly where the test wants them; the hit cycle test lets frames drive
 * them instead.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/battle_fixture.hpp"
#include "devices/audio.hpp"
#include "runtime/engine.hpp"
#include "ui/UiManager.hpp"

using game::Monster;
using game::Warrior;
using game::Weapon;

namespace {

struct BattleArcher : testing_support::BattleFixture {
    int shown_arrows(const Warrior& w) {
        return static_cast<int>(std::count_if(w.arrows.begin(), w.arrows.end(),
                                              [](const platform::Object* a) { return a->active_self(); }));
    }
    // Counts over the whole audio history, so a caller must compare a count taken before the
    // action with one taken after.
    std::size_t played(const std::string& clip) {
        const auto& h = session->audio().history();
        return static_cast<std::size_t>(std::count(h.begin(), h.end(), clip));
    }
};

}  // namespace

TEST_F(BattleArcher, ShotsTakeThePoolInTurnAndReAimAFlyingArrow) {
    open_arena();
    Warrior& bow = archer(false, {0, 0, 4}, stats(50, 1, 100.0f));
    Monster& a = melee(true, {-3, 0, -20}, stats(100, 0, 100.0f), "a");
    Monster& b = melee(true, {3, 0, -20}, stats(100, 0, 100.0f), "b");
    step();
    gc().game_start = true;
    ASSERT_EQ(bow.arrows.size(), 3u);
    // No frame passes between these shots, so the fourth and fifth take arrows 0 and 1 while they
    // are still active from the first round.
    const int expected[] = {0, 1, 2, 0, 1};
    for (int i : expected) {
        EXPECT_EQ(bow.current_arrow_index, i);
        bow.fight_arrow();
        EXPECT_TRUE(bow.arrows[static_cast<std::size_t>(i)]->active_self());
        EXPECT_TRUE(bow.arrows[static_cast<std::size_t>(i)]->get<Weapon>()->is_active);
    }
    // A pool of one: the second shot re-aims the arrow from where it flies.
    bow.arrows.resize(1);
    // Five shots left the index at 2, which would be out of range for a pool of one.
    bow.current_arrow_index = 0;
    Weapon& w = *bow.arrows[0]->get<Weapon>();
    // The victim is drawn at random, so shots repeat until the arrow is after unit a; the cap of
    // 50 keeps a broken draw from looping forever.
    for (int tries = 0; tries < 50 && w.enemy.get() != &a.object(); ++tries) bow.fight_arrow();
    ASSERT_EQ(w.enemy.get(), &a.object());
    step(3);
    const glm::vec3 mid = w.object().position();
    while (w.enemy.get() != &b.object()) bow.fight_arrow();
    EXPECT_EQ(w.object().position(), mid) << "keeps its place";
    step();
    const glm::vec3 heading = glm::normalize(w.object().position() - mid);
    const glm::vec3 to_b = glm::normalize(b.object().position() - mid);
    // One frame of movement gives the heading; a dot product above 0.999 means it lies within
    // about 2.6 degrees of unit b.
    EXPECT_GT(glm::dot(heading, to_b), 0.999f) << "flies on toward the new victim";
}

TEST_F(BattleArcher, AimAndVictimAreIndependentDraws) {
    open_arena(60, 7);
    Warrior& bow = archer(false, {0, 0, 4}, stats(50, 0, 100.0f));
    melee(true, {-3, 0, -20}, stats(100, 0, 100.0f), "a");
    melee(true, {3, 0, -20}, stats(100, 0, 100.0f), "b");
    step();
    int other = 0;
    const int shots = 200;
    for (int i = 0; i < shots; ++i) {
        bow.fight_arrow();
        // A shot moves the index on, so the arrow just used is one behind it: after arrow 0 flies
        // the index is 1, and (1 + 2) % 3 gives 0.
        const int used = (bow.current_arrow_index + 2) % 3;
        if (bow.arrows[static_cast<std::size_t>(used)]->get<Weapon>()->enemy.get() != bow.target.get()) ++other;
    }
    // With two enemies, independent draws differ in about half of the 200 shots. A victim copied
    // from the aim would give 0 and one forced to differ 200, both outside the range 51 to 149.
    EXPECT_GT(other, shots / 4);
    EXPECT_LT(other, shots * 3 / 4);
}

TEST_F(BattleArcher, AShotWithNoEnemyLeftStillSoundsAndMakesEveryPlayerArcherWin) {
    open_arena();
    Warrior& bow = archer(false, {0, 0, 4}, stats(50, 1, 100.0f));
    Warrior& other = archer(false, {2, 0, 4}, stats(50, 1, 100.0f), "other");
    step();
    const std::size_t before = played("arrow");
    bow.fight_arrow();
    EXPECT_EQ(played("arrow"), before + 1);
    EXPECT_EQ(count_log("finish game, warrior -> player"), 1);
    EXPECT_EQ(bow.current_anim, "win");
    EXPECT_EQ(other.current_anim, "win");
    // With no victim to hit, the shot neither shows an arrow nor uses up a place in the pool.
    EXPECT_EQ(shown_arrows(bow), 0);
    EXPECT_EQ(bow.current_arrow_index, 0);
}

TEST_F(BattleArcher, AnEnemyShotWithNoPlayerUnitFiresNothingAndNobodyWins) {
    open_arena();
    Warrior& bow = archer(true, {0, 0, -6}, stats(50, 1, 100.0f));
    step();
    bow.fight_arrow();
    EXPECT_EQ(count_log("finish game, warrior -> player"), 1);
    // The same finish line is logged as for a player archer, but the win pose is not given to the
    // enemy side.
    EXPECT_EQ(bow.current_anim, "idle");
    EXPECT_EQ(shown_arrows(bow), 0);
}

TEST_F(BattleArcher, TheHitCycleShowsTheHandArrowThenShootsAtItsSetMoments) {
    open_arena();
    Warrior& bow = archer(false, {0, 0, 4}, stats(50, 1, 1.5f));  // draw at 0.3 s, release at 0.9 s
    melee(true, {0, 0, -30}, stats(100, 0, 100.0f), "far");
    step();
    game::UiManager::instance->btn_fight();
    // At 60 frames a second the draw at 0.3 s falls on frame 18 and the release at 0.9 s on frame
    // 54, so each check looks one frame before its moment and then on it.
    step(17);
    EXPECT_FALSE(bow.arrow_animation->active_self());
    step();
    EXPECT_TRUE(bow.arrow_animation->active_self()) << "shown 0.3 s into the cycle";
    step(35);
    EXPECT_EQ(shown_arrows(bow), 0);
    step();
    EXPECT_EQ(shown_arrows(bow), 1) << "shot 0.9 s into the cycle";
    EXPECT_FALSE(bow.arrow_animation->active_self());
    // A 1.5 s cycle is 90 frames, which puts the second release on frame 144, the last one stepped
    // here.
    step(90);
    EXPECT_EQ(bow.current_arrow_index, 2) << "one shot per 1.5 s cycle";
}

TEST_F(BattleArcher, AnArcherKilledAtOnceLeavesItsListAndDies) {
    open_arena();
    Warrior& bow = archer(false, {0, 0, 4}, stats(8, 1, 100.0f));
    melee(false, {4, 0, 4}, stats(8, 1, 100.0f));  // keeps the player side alive
    step();
    // Damage equal to the remaining health kills. No frame follows, so everything checked below
    // has to happen inside this one call.
    bow.decrease_health(8);
    EXPECT_FALSE(bow.active);
    EXPECT_FLOAT_EQ(bow.bar_field->fill_amount, 0.0f);
    EXPECT_FALSE(bow.bar_field->object().active_self());
    EXPECT_FALSE(bow.canvas_parrent->active_self());
    EXPECT_TRUE(players().list_active_warriors.empty());
    EXPECT_EQ(bow.current_anim, "die");
    EXPECT_EQ(count_log("warr remove"), 1);
}

TEST_F(BattleArcher, ArchersTurnTowardTheirTargetOnlyWhileTheBattleRuns) {
    open_arena();
    Warrior& bow = archer(false, {0, 0, 0}, stats(50, 1, 100.0f));
    Monster& a = melee(true, {10, 0, 0}, stats(100, 0, 100.0f), "east");
    step();
    // This shot gives the archer its target; with a single enemy the draw can only pick that one.
    bow.fight_arrow();
    EXPECT_EQ(bow.target.get(), &a.object());
    step(180);  // a turn renewed every frame closes in on its heading
    // The holder turns and carries the archer with it, so the heading is read from the parent.
    const glm::vec3 f = bow.object().parent()->forward();
    EXPECT_GT(f.x, 0.99f) << "the player archer's holder faces its target";
}
