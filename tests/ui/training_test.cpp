// Training ranks in the game: a purchase pays, raises its kind's units at once
// (board, cards, panel) and is stored with its price in one write; a rank the
// balance does not cover, or past the top, is refused; the ranks act in the
// fight, and a trained blow never earns less for an enemy beaten.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "battle/Enemies.hpp"
#include "board/GameController.hpp"
#include "support/journal_prefs.hpp"
#include "ui/training_fixture.hpp"

namespace {

class UiTraining : public testing_support::TrainingFixture {};

}  // namespace

TEST_F(UiTraining, APurchasePaysAndRaisesEveryUnitOfItsKindAtOnce) {
    enter(1000);
    tap("btn_training");
    EXPECT_FALSE(controller().game_run) << "the board takes no input while the panel is open";
    EXPECT_EQ(label("txt_rank_melee"), "MELEE RANK 0") << "a save from before training is at rank 0";
    EXPECT_EQ(label("txt_train_price_melee"), "300");
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"button"});

    const std::size_t before = pulses();
    tap("btn_train_melee");
    EXPECT_EQ(pulses(), before + 1);
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"upgrade"});
    EXPECT_EQ(prefs().get_int("rank_melee"), 1);
    EXPECT_EQ(prefs().get_int("coin"), 700);
    EXPECT_EQ(label("txt_mmoney"), "700");
    EXPECT_EQ(label("txt_rank_melee"), "MELEE RANK 1");
    EXPECT_EQ(label("txt_train_price_melee"), "405");

    // The unit on the board, and every hidden level of every cell, at once.
    const game::Monster& m = melee(2);
    EXPECT_EQ(m.health, 110);
    EXPECT_EQ(m.max_health, 110) << "a full bar of the raised health";
    EXPECT_EQ(m.damage, 12);
    EXPECT_EQ(m.hit_coin, 7);
    EXPECT_EQ(melee(0, 10).health, 87370);
    EXPECT_EQ(archer(12).health, 55) << "the other kind is untouched";
    for (const game::Monster* enemy : enemies().list_active_monsters)
        EXPECT_EQ(enemy->health, enemy->untrained.health) << "enemies are never trained";
    const auto& cards = training().cards;
    ASSERT_FALSE(cards.empty());
    EXPECT_EQ(cards.front().health->text, "110") << "the level-1 melee card";
    EXPECT_EQ(cards.front().damage->text, "12");

    tap("btn_close_training");
    EXPECT_TRUE(controller().game_run);
    EXPECT_FALSE(is_shown("training_panel"));
}

TEST_F(UiTraining, ARankThatIsNotCoveredOrPastTheTopIsRefusedWithOnlyThePulse) {
    const struct {
        const char* what;
        int coin, rank_archer;
        int rank_after;  // as the panel shows it
        const char* price;
    } cases[] = {
        {"one coin short", 299, 0, 0, "300"},
        {"the top rank, coins to spare", 2'000'000'000, 1'000'000, 53, "TOP RANK"},
        {"a stored rank below 0 reads 0", 10, -4, 0, "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.coin, 0, std::max(c.rank_archer, 0));
        prefs().set_int("rank_archer", c.rank_archer);
        tap("btn_training");
        (void)take_sounds();
        const std::size_t before = pulses();
        tap("btn_train_archer");
        EXPECT_EQ(pulses(), before + 1);
        EXPECT_TRUE(take_sounds().empty());
        EXPECT_EQ(prefs().get_int("coin"), c.coin);
        EXPECT_EQ(prefs().get_int("rank_archer"), c.rank_archer) << "nothing written";
        EXPECT_EQ(label("txt_rank_archer"), "ARCHER RANK " + std::to_string(c.rank_after));
        EXPECT_EQ(label("txt_train_price_archer"), c.price);
    }
}

// A store that logs its batches shows the rank and its price paid made durable together.
TEST_F(UiTraining, ThePurchaseStoresTheRankAndTheBalanceInOneWrite) {
    start();
    auto owned = std::make_unique<testing_support::JournalPrefs>();
    auto& store = *owned;
    session->use_prefs(std::move(owned));
    boot();
    prefs().set_int("coin", 450);
    enter_levels();
    tap("btn_training");
    const std::size_t from = store.journal.size();
    tap("btn_train_archer");
    using Entry = testing_support::JournalPrefs::Entry;
    std::vector<std::string> written;
    int depth = 0;
    for (std::size_t i = from; i < store.journal.size(); ++i) {
        const Entry& e = store.journal[i];
        depth += e.kind == Entry::begin ? 1 : e.kind == Entry::end ? -1 : 0;
        if (e.kind == Entry::write) {
            EXPECT_EQ(depth, 1) << e.key << " written outside the purchase's batch";
            written.push_back(e.key);
        }
    }
    EXPECT_EQ(written, (std::vector<std::string>{"rank_archer", "coin"}));
    EXPECT_EQ(store.get_int("coin"), 150);
}

// Level 1: one level-1 enemy (100 health) against the starter melee unit
// alone. Untrained it takes 10 blows of 11 at 6 coins; a rank's blow deals
// more and pays in step, so the enemy beaten pays at least the same.
TEST_F(UiTraining, RanksActInTheFightAndAnEnemyBeatenNeverPaysLess) {
    const struct {
        int rank;
        int damage, hit_coin, earned;
    } cases[] = {
        {1, 12, 7, 9 * 7},    // 9 blows
        {5, 17, 10, 6 * 10},  // 6 blows: the same 60
        {10, 28, 16, 4 * 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        enter(0, c.rank, 0, false);
        ASSERT_EQ(melee(2).damage, c.damage) << "trained from the level's first frame";
        ASSERT_EQ(melee(2).hit_coin, c.hit_coin);
        tap("btn_fight");
        for (int i = 0; i < 60 * 60 && controller().game_run; ++i) step();
        ASSERT_FALSE(controller().game_run) << "the fight ended";
        EXPECT_EQ(prefs().get_int("level_general"), 1) << "won";
        EXPECT_EQ(prefs().get_int("coin"), c.earned);
        EXPECT_GE(c.earned, 10 * 6);
    }
}
