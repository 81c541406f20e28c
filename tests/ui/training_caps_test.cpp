// Training at every cap: the game stays playable, nothing wraps.
#include <gtest/gtest.h>

#include <climits>

#include "battle/Enemies.hpp"
#include "board/GameController.hpp"
#include "ui/UiManager.hpp"
#include "ui/training_fixture.hpp"

namespace {

class UiTrainingCaps : public testing_support::TrainingFixture {};

}  // namespace

// Everything at its cap: the top ranks (the next rank's price would pass the
// 32-bit limit), a board of top melee units, the thousandth level, whose
// enemies stand at 10^9 health and damage, and a balance a few coins short of
// the 32-bit limit. The level plays out with nothing wrapping (the sanitizer
// build checks every sum), and the balance stops at the limit.
TEST_F(UiTrainingCaps, AtEveryCapTheGameStaysPlayable) {
    start_in_levels([](platform::Prefs& p) {
        p.set_int("firsttime_genaral", 0);
        p.set_int("guide_steps", 31);
        p.set_int("level_general", 999);
        p.set_int("coin", INT_MAX - 10);
        p.set_int("coin_monster", INT_MAX);
        p.set_int("coin_warrior", INT_MAX);
        p.set_int("rank_melee", INT_MAX);
        p.set_int("rank_archer", INT_MAX);
        std::vector<SlotValue> cells;
        for (int i = 0; i < 15; ++i) cells.push_back({i, i < 12 ? 10 : 0, i < 12 ? 0 : 9});
        write_board(p, cells);
    });
    EXPECT_EQ(label("txt_rank_melee"), "MELEE RANK 53");
    EXPECT_EQ(label("txt_train_price_archer"), "TOP RANK");
    const game::Monster& top = melee(0, 10);
    EXPECT_EQ(top.health, 12'410'404) << "79428 x 1.1^53: far inside the cap";
    EXPECT_GT(top.hit_coin, 45754 * 150);
    const auto& cards = training().cards;
    ASSERT_GE(cards.size(), 10u);
    EXPECT_EQ(cards[9].health->text, "12.4M") << "the level-10 card, in the characters its corner holds";
    EXPECT_EQ(cards[9].damage->text, "880K");
    for (const game::Monster* enemy : enemies().list_active_monsters) EXPECT_EQ(enemy->damage, 1'000'000'000);

    tap("btn_fight");
    for (int i = 0; i < 60 * 120 && controller().game_run; ++i) step();
    ASSERT_FALSE(controller().game_run) << "the fight has a result";
    EXPECT_EQ(prefs().get_int("coin"), INT_MAX) << "the balance stops at the 32-bit limit";
    EXPECT_EQ(label("txt_mmoney"), "2147483647");
    EXPECT_GE(game::UiManager::instance->total_coin_in_level, 0);
}
