#include <gtest/gtest.h>

#include <string>

#include "battle/battle_fixture.hpp"
#include "runtime/engine.hpp"
#include "ui/UiManager.hpp"

namespace {

struct BattlePinned : testing_support::BattleFixture {};

}  // namespace

// One seeded battle of both kinds on both sides, with its outcome written down:
// the result, the frame it came in and every survivor's health. Any change to
// walking, targeting, striking, shooting or the random draws shows here; a
// change meant to alter battles updates the pin with the reason in its commit.
TEST_F(BattlePinned, ASeededBattleEndsAsPinned) {
    open_arena(60, 7);
    const float row[] = {-2.2f, 0.0f, 2.2f};
    for (int k = 0; k < 3; ++k) {
        melee(false, {row[k], 0, 1.0f}, stats(60 + 20 * k, 6, 0.8f), "mine_" + std::to_string(k));
        melee(true, {row[k], 0, -4.0f}, stats(70, 5 + k, 1.0f), "enemy_melee_0" + std::to_string(k + 1));
    }
    for (int k = 0; k < 2; ++k) {
        archer(false, {row[2 * k], 0, 3.5f}, stats(40, 4, 1.5f), "my_archer_" + std::to_string(k));
        archer(true, {row[2 * k], 0, -7.0f}, stats(40, 3, 1.5f), "enemy_archer_" + std::to_string(k));
    }
    step();
    game::UiManager::instance->btn_fight();
    const std::int64_t start = engine().frame();
    for (int i = 0; i < 60 * 120 && gc().game_run; ++i) step();
    ASSERT_FALSE(gc().game_run) << "the battle ends";
    std::string outcome = count_log("you win") == 1 ? "win" : count_log("you lose") == 1 ? "lose" : "none";
    outcome += " at frame " + std::to_string(engine().frame() - start) + ", alive:";
    for (auto* m : engine().find_components<game::Monster>())
        if (m->active) outcome += " " + m->object().name() + "=" + std::to_string(m->health);
    for (auto* w : engine().find_components<game::Warrior>())
        if (w->active) outcome += " " + w->object().name() + "=" + std::to_string(w->health);
    EXPECT_EQ(outcome, "win at frame 982, alive: mine_0=6 mine_2=50 my_archer_0=40 my_archer_1=40");
}
