/*
 * Exercises buying units in the level scene, with coins or by watching a video, and checks
 * balance, prices, board, sounds, pulses and log together. open_shop seeds a profile and enters
 * the scene; a test then taps a control or calls a UiManager method and compares the stored
 * preferences with the expected sums. A coin purchase takes effect at once, while a video purchase
 * is finished by a callback some frames later, so those tests step the engine before they look.
 * The scripted ads decide whether a video is available and whether it is completed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "board/GameController.hpp"
#include "devices/ads.hpp"
#include "devices/prefs.hpp"
#include "profile/GameManager.hpp"
#include "support/game_fixture.hpp"
#include "ui/UiManager.hpp"

using game::UiManager;

namespace {

class UiShop : public testing_support::GameFixture {
protected:
    // An existing profile with an empty board, the given balance and prices.
    void open_shop(int coin, int price_monster, int price_warrior, int filled_cells = 0) {
        start_in_levels([&](platform::Prefs& p) {
            std::vector<SlotValue> cells;
            // Fills cells from 0 upward with units saved as 2, which tells them from a bought
            // unit, saved as 1. The board has 15 cells, so 15 leaves none free.
            for (int i = 0; i < filled_cells; ++i) cells.push_back({i, 2, 0});
            write_board(p, cells);
            p.set_int("coin", coin);
            p.set_int("coin_monster", price_monster);
            p.set_int("coin_warrior", price_warrior);
        });
        (void)take_sounds();
        (void)take_log();
    }
    platform::ScriptedAds& ads() { return *session->scripted_ads(); }
    UiManager& ui() { return *UiManager::instance; }
    bool shown(const char* name) { return find(name) != nullptr; }
    std::string label(const char* name) { return find_any(name)->get<platform::Text>()->text; }
    int coin() { return prefs().get_int("coin"); }
    void step_seconds(double s) { step(static_cast<int>(engine().frames_for(s))); }
    bool logged(const std::string& line) {
        const auto& h = session->log().history();
        return std::find(h.begin(), h.end(), line) != h.end();
    }
};

}  // namespace

TEST_F(UiShop, CoinPurchasesPayTheOldPriceRaiseItBy128AndSwitchEachKindByTheBalanceLeft) {
    // In the first row 200 - 132 leaves 68 coins and the melee price goes to 132 + 128 = 260. As
    // 68 is below 260 but not below 4, melee turns to the video control and ranged keeps the coin
    // one. The fourth row buys ranged for 4 and leaves 296, one short of the untouched melee price
    // of 297, so buying one kind can switch the other.
    const struct {
        const char* name;
        const char* control;
        int coin, price_m, price_w;
        int coin_after, price_m_after, price_w_after;
        bool monster_video, warrior_video;
        const char* kind_placed;
    } cases[] = {
        {"melee, ranged still affordable", "btn_monster_", 200, 132, 4, 68, 260, 4, true, false, "monster"},
        {"ranged, melee still affordable", "btn_warrior_", 200, 4, 132, 68, 4, 260, false, true, "warrior"},
        {"exact balance switches both", "btn_monster_", 4, 4, 4, 0, 132, 4, true, true, "monster"},
        {"ranged purchase switches melee only", "btn_warrior_", 300, 297, 4, 296, 297, 132, true, false, "warrior"},
        {"melee purchase switches ranged only", "btn_monster_", 300, 4, 297, 296, 132, 297, false, true, "monster"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_shop(c.coin, c.price_m, c.price_w);
        // open_shop empties the sounds and the log but not the pulses, so the check is on the
        // difference.
        const int pulses = haptics();
        tap(c.control);
        EXPECT_EQ(coin(), c.coin_after);
        EXPECT_EQ(prefs().get_int("coin_monster"), c.price_m_after);
        EXPECT_EQ(prefs().get_int("coin_warrior"), c.price_w_after);
        EXPECT_EQ(label("txt_mmoney"), std::to_string(c.coin_after));
        const bool melee = std::string(c.kind_placed) == "monster";
        EXPECT_EQ(label(melee ? "txt_coin_monster" : "txt_coin_warrior"),
                  std::to_string(melee ? c.price_m_after : c.price_w_after));
        EXPECT_EQ(shown("btn_monster_ads"), c.monster_video);
        EXPECT_EQ(shown("btn_monster_"), !c.monster_video);
        EXPECT_EQ(shown("btn_warrior_ads"), c.warrior_video);
        EXPECT_EQ(shown("btn_warrior_"), !c.warrior_video);
        // The unit is on the first free cell, and the board is saved.
        EXPECT_EQ(melee ? saved_monster(0) : saved_warrior(0), 1);
        EXPECT_EQ(free_slots().front(), 1);
        EXPECT_EQ(take_sounds(), std::vector<std::string>{"deploy"});
        EXPECT_EQ(haptics(), pulses + 1);
    }
}

// The prices paid are 4, 132 and 260, which add up to 396 and leave 604 coins; a fourth purchase
// would cost 388.
TEST_F(UiShop, RepeatedCoinPurchasesFollowTheSeriesFourPlus128n) {
    open_shop(1000, 4, 4);
    tap("btn_monster_");
    tap("btn_monster_");
    tap("btn_monster_");
    EXPECT_EQ(prefs().get_int("coin_monster"), 388);
    EXPECT_EQ(coin(), 1000 - 4 - 132 - 260);
    EXPECT_EQ(prefs().get_int("coin_warrior"), 4) << "the kinds have separate prices";
    EXPECT_EQ(free_slots().front(), 3);
}

TEST_F(UiShop, AShortBalanceOrAFullBoardChangesNothingAndOnlyTheMeleeBuyClicksOnAFullBoard) {
    const struct {
        const char* name;
        int filled, coin;
        // The methods are called directly because the balance decides which control is shown: at 3
        // coins against a price of 4 there is no coin control to tap, and at 1000 coins no video
        // one.
        void (UiManager::*buy)();
        std::vector<std::string> sounds;
        int rewarded_shown;
    } cases[] = {
        {"melee, full board", 15, 1000, &UiManager::btn_add_monster, {"deploy"}, 0},
        {"ranged, full board", 15, 1000, &UiManager::btn_add_warrior, {}, 0},
        {"melee video, full board", 15, 1000, &UiManager::btn_add_monster_ads, {}, 0},
        {"ranged video, full board", 15, 1000, &UiManager::btn_add_warrior_ads, {}, 0},
        {"melee, balance short", 0, 3, &UiManager::btn_add_monster, {"deploy"}, 0},
        {"ranged, balance short", 0, 3, &UiManager::btn_add_warrior, {"deploy"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open_shop(c.coin, 4, 4, c.filled);
        // A copy of all preferences, so that a change to any key fails the case, not just one to
        // coins or prices.
        const auto before = prefs().all();
        const auto free_before = free_slots();
        const int pulses = haptics();
        (void)session->ads().take_rewarded_shown();
        (ui().*c.buy)();
        step_seconds(1.0);  // past any video's callback
        EXPECT_EQ(prefs().all(), before);
        EXPECT_EQ(free_slots(), free_before);
        EXPECT_EQ(take_sounds(), c.sounds);
        EXPECT_EQ(haptics(), pulses + 1);
        // A full board stops a video purchase before the video starts, not after it.
        EXPECT_EQ(session->ads().take_rewarded_shown(), c.rewarded_shown);
        EXPECT_FALSE(shown("msg_reward_video"));
    }
}

TEST_F(UiShop, AVideoPurchasePlacesTheUnitWhenWatchedAndLeavesBalancePriceAndControls) {
    const struct {
        const char* control;
        bool completes;
        const char* line;
    } cases[] = {
        {"btn_monster_ads", true, "Closed rewarded from: house -> Completed True"},
        {"btn_warrior_ads", true, "Closed rewarded from: house -> Completed True"},
        {"btn_monster_ads", false, "Closed rewarded from: house -> Completed False"},
        {"btn_warrior_ads", false, "Closed rewarded from: house -> Completed False"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.control) + (c.completes ? " completed" : " closed"));
        open_shop(0, 4, 4);  // the first-run situation: both video variants
        // Set after open_shop, so that it reaches the ads of the session the tap runs in.
        ads().completes = c.completes;
        (void)session->ads().take_rewarded_shown();
        tap(c.control);
        EXPECT_EQ(take_sounds(), std::vector<std::string>{"deploy"});
        EXPECT_EQ(session->ads().take_rewarded_shown(), 1);
        EXPECT_EQ(saved_monster(0) + saved_warrior(0), 0) << "nothing before the video ends";
        step_seconds(0.5);
        step();
        const auto log = take_log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0], c.line);
        const bool melee = std::string(c.control) == "btn_monster_ads";
        EXPECT_EQ(melee ? saved_monster(0) : saved_warrior(0), c.completes ? 1 : 0);
        EXPECT_EQ(free_slots().front(), c.completes ? 1 : 0);
        // Nothing is paid, so the prices do not rise, and a balance of 0 still calls for both
        // video controls.
        EXPECT_EQ(coin(), 0);
        EXPECT_EQ(prefs().get_int("coin_monster"), 4);
        EXPECT_EQ(prefs().get_int("coin_warrior"), 4);
        EXPECT_TRUE(shown("btn_monster_ads"));
        EXPECT_TRUE(shown("btn_warrior_ads"));
    }
}

TEST_F(UiShop, TheNextCoinPurchaseAfterAVideoStillCostsTheOldPrice) {
    open_shop(132, 132, 500);
    // Called directly, since 132 coins cover the price of 132 and the coin control is the one
    // shown. The video's unit takes cell 0 and leaves the price alone, so the tap then pays 132,
    // raises the price to 260 and fills cell 1.
    ui().btn_add_monster_ads();
    step_seconds(0.6);
    EXPECT_EQ(saved_monster(0), 1);
    tap("btn_monster_");
    EXPECT_EQ(coin(), 0);
    EXPECT_EQ(prefs().get_int("coin_monster"), 260);
    EXPECT_EQ(saved_monster(1), 1);
}

TEST_F(UiShop, AVideoThatEndsOnAFullBoardPlacesNothingAndSavesTheBoardUnchanged) {
    open_shop(0, 4, 4, 14);
    tap("btn_warrior_ads");
    controller().add_monster_to_scene();  // the last cell fills while the video runs
    controller().save_details_cadres();
    // Taken after the save above, so that the unit just added is part of the expected state and
    // any difference comes from the callback.
    const auto before = prefs().all();
    (void)take_log();
    step_seconds(0.6);
    EXPECT_EQ(take_log(), (std::vector<std::string>{"Closed rewarded from: house -> Completed True", "list is empty",
                                                   "add list monster"}));
    EXPECT_EQ(prefs().all(), before);
}

TEST_F(UiShop, WithoutAVideoTheMessageShowsOncePerWindowOfOneAndAHalfSeconds) {
    open_shop(0, 4, 4);
    ads().available = false;
    (void)session->ads().take_rewarded_shown();
    tap("btn_monster_ads");
    EXPECT_TRUE(shown("msg_reward_video"));
    // This flag is the gate: false while the message is up, true again once it closes. While it is
    // false, taps of either kind add no log line and do not restart the wait, so three taps leave
    // one line and the message still closes 90 frames after the first.
    EXPECT_FALSE(ui().click_reward_bool);
    step(10);
    tap("btn_monster_ads");
    tap("btn_warrior_ads");
    EXPECT_EQ(take_log(), std::vector<std::string>{"reward video not available"});
    EXPECT_TRUE(take_sounds().empty());
    step(79);  // 89 frames: the 1.5 s wait ends on the 90th
    EXPECT_TRUE(shown("msg_reward_video"));
    step();
    EXPECT_FALSE(shown("msg_reward_video"));
    EXPECT_TRUE(ui().click_reward_bool);
    tap("btn_warrior_ads");
    EXPECT_TRUE(shown("msg_reward_video"));
    EXPECT_EQ(take_log(), std::vector<std::string>{"reward video not available"});
    EXPECT_EQ(session->ads().take_rewarded_shown(), 0);
}

TEST_F(UiShop, AClosedGateFromTheSceneMeansNoMessage) {
    open_shop(0, 4, 4);
    ads().available = false;
    // Shut by hand, with no message running that would open it again; the tap still gives its
    // pulse but goes no further.
    ui().click_reward_bool = false;
    tap("btn_monster_ads");
    EXPECT_FALSE(shown("msg_reward_video"));
    EXPECT_TRUE(take_log().empty());
    EXPECT_EQ(haptics(), 1);
}

TEST_F(UiShop, AVideoCallbackAfterTheScreenIsGoneIsDropped) {
    open_shop(0, 4, 4);
    tap("btn_monster_ads");
    reload_levels();  // a reset reloads the scene while the video runs
    // A video's unit is on the board after 0.6 s in the tests above, so the callback is due within
    // this wait; the reloaded board has to keep all 15 cells free.
    step_seconds(0.6);
    EXPECT_EQ(saved_monster(0), 0);
    EXPECT_EQ(free_slots().size(), 15u);
}

// A press in the frame of the load acts on the board rebuilt from the profile
// (the board's first-frame step runs before any control's action), so it adds
// to the saved board instead of saving over it.
TEST_F(UiShop, APressBeforeTheScreensFirstFrameBuysOntoTheSavedBoard) {
    open_shop(1000, 4, 4, 3);
    engine().load_scene("levels");
    step();  // the load; the new screen has not had its first frame
    for (const char* control : {"btn_monster_", "btn_warrior_"}) tap(control);
    // These would be lost if a press acted on a board not yet rebuilt and then saved it: the
    // profile would hold just the new units.
    for (int slot = 0; slot < 3; ++slot) EXPECT_EQ(saved_monster(slot), 2) << slot;
    EXPECT_EQ(saved_monster(3), 1);
    EXPECT_EQ(saved_warrior(4), 1);
    // Each kind has its own price of 4, so the two cost 8; 15 - 3 - 2 = 10 cells stay free.
    EXPECT_EQ(prefs().get_int("coin"), 1000 - 8);
    EXPECT_EQ(free_slots().size(), 10u);
}
