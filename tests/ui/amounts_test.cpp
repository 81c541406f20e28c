// The profile's 32-bit amounts at the ends of their range: every sum
// saturates, a purchase never adds coins, an unsound stored balance or price
// reads as the nearest sound value, and the store keeps what was written.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "devices/prefs.hpp"
#include "profile/GameManager.hpp"
#include "support/game_fixture.hpp"
#include "ui/SpinPrize.hpp"
#include "ui/UiManager.hpp"

using game::GameManager;
using game::UiManager;

namespace {

class Amounts : public testing_support::GameFixture {
public:  // the cases' actions call in
    // Opens the level scene on an empty board, so a bought unit has room. The archer price is
    // fixed at 4 because the cases vary only the melee one.
    void open(int coin, int price_monster, int level = 0) {
        start_in_levels([&](platform::Prefs& p) {
            write_board(p, {});
            p.set_int("coin", coin);
            p.set_int("coin_monster", price_monster);
            p.set_int("coin_warrior", 4);
            p.set_int("level_general", level);
        });
    }
    UiManager& ui() { return *UiManager::instance; }
    // Uses find_any, which also reaches objects that find does not return because they are not
    // shown.
    std::string label(const char* name) { return find_any(name)->get<platform::Text>()->text; }
    int stored(const char* key) { return prefs().get_int(key); }
    // Does nothing when the coin variant is not shown, which is how the negative balance case ends
    // with its values unchanged.
    void buy_monster() {
        if (find("btn_monster_")) tap("btn_monster_");
    }
};

}  // namespace

// Each case starts from its own profile, performs one action and compares the raw stored values.
// With a stored price of -1 the purchase costs 4, so 10 coins become 6, and the price then rises
// by 128 to 132. With a price of INT_MAX - 100 the same rise would overflow, so it stops at
// INT_MAX, and a full balance keeps 100 coins.
TEST_F(Amounts, EverySumSaturatesAndAPurchaseNeverAddsCoins) {
    const struct {
        const char* name;
        int coin, price, level;
        std::function<void(Amounts&)> act;
        int coin_after, price_after, level_after;
        const char* money_label;
    } cases[] = {
        {"a hit's coins on a full balance", INT_MAX, 4, 0, [](Amounts& t) { t.ui().increase_money(23); },
         INT_MAX, 4, 0, "2147483647"},
        {"a price near the top rises to the top, not below zero", INT_MAX, INT_MAX - 100, 0,
         [](Amounts& t) { t.buy_monster(); }, 100, INT_MAX, 0, "100"},
        {"a purchase at the top price pays it all", INT_MAX, INT_MAX, 0, [](Amounts& t) { t.buy_monster(); }, 0,
         INT_MAX, 0, "0"},
        {"a stored price of -1 costs the base price", 10, -1, 0, [](Amounts& t) { t.buy_monster(); }, 6, 132, 0,
         "6"},
        {"a stored negative balance reads as none and buys nothing", -50, 4, 0,
         [](Amounts& t) { t.buy_monster(); }, -50, 4, 0, "0"},
        {"a won level at the top level stays there", 0, 4, INT_MAX,
         [](Amounts&) { GameManager::instance->advance_level(); }, 0, 4, INT_MAX, "0"},
        {"the next level after the top level is the top level", 0, 4, INT_MAX, [](Amounts& t) { t.ui().btn_next(); },
         0, 4, INT_MAX, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.coin, c.price, c.level);
        c.act(*this);
        EXPECT_EQ(stored("coin"), c.coin_after);
        EXPECT_EQ(stored("coin_monster"), c.price_after);
        EXPECT_EQ(stored("level_general"), c.level_after);
        EXPECT_EQ(label("txt_mmoney"), c.money_label);
        // The getters are checked apart from the store: a balance of -50 stays stored as it is,
        // yet getcoin must not return less than zero.
        EXPECT_GE(GameManager::instance->getcoin(), 0);
        EXPECT_GE(GameManager::instance->get_actual_coin_monster(), GameManager::kBasePrice);
    }
}

// The caption normally shows the stored level plus one, so at INT_MAX that sum must saturate too.
// The last two checks make sure that loading and showing the level does not write corrected values
// back.
TEST_F(Amounts, UnsoundStoredValuesShowSoundCaptionsAndStayAsWritten) {
    open(-50, -1, INT_MAX);
    EXPECT_EQ(label("level_nbr_txt"), "LEVEL2147483647");
    EXPECT_EQ(label("txt_mmoney"), "0");
    EXPECT_TRUE(find("btn_monster_ads")) << "no balance covers a price";
    EXPECT_EQ(stored("coin"), -50);
    EXPECT_EQ(stored("coin_monster"), -1);
}

TEST_F(Amounts, EarningsAndTheSpinsMultipliedEarningsSaturate) {
    open(INT_MAX - 10, 4, INT_MAX);  // a win at the top level, too
    ui().total_coin_in_level = INT_MAX - 5;
    // INT_MAX - 5 plus 23 would pass the top, so the counter must stop at INT_MAX.
    ui().calcul_total_coin_in_level(23);
    EXPECT_EQ(ui().total_coin_in_level, INT_MAX);

    game::SpinPrize& spin = *engine().find_component<game::SpinPrize>(true);
    // With no speed the arrow stays where the next line puts it, which keeps the multiplier the
    // same until the prize is read.
    spin.speed_arrow = 0.0f;
    spin.arrow->rect.x = 0.0f;  // the x5 zone
    ui().show_win();
    // The win panel does not appear at once, so frames are stepped until it does; the limit of 400
    // turns a panel that never comes into a failed assertion instead of an endless loop.
    for (int i = 0; i < 400 && !find("winpanel"); ++i) step();
    ASSERT_TRUE(find("winpanel"));
    step();
    EXPECT_EQ(spin.coin_text->text, "2147483647M");
    // Reports a completed video directly. The balance was only 10 below the top, so crediting the
    // prize must saturate it as well.
    spin.Complete_ads_video(true, "house");
    EXPECT_EQ(stored("coin"), INT_MAX);
    EXPECT_EQ(label("txt_earning_win"), "+2147483647M");
    EXPECT_EQ(stored("level_general"), INT_MAX);
}
