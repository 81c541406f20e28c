// Selling: every cell remembers what its unit cost, a held unit dropped on the
// sell zone leaves the board for a share of that cost, a costly unit asks
// first, and the sale is one write.
#include <algorithm>
#include <functional>
#include <map>

#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "devices/ads.hpp"
#include "devices/prefs.hpp"
#include "runtime/input.hpp"
#include "support/game_fixture.hpp"
#include "ui/SellZone.hpp"

namespace {

// A forgetting store that notes, for every write and delete, how deep in
// batches it came: a crash keeps what a batch wrote whole or not at all.
class BatchJournal final : public platform::Prefs {
public:
    // Depth is the number of batches open when the key was touched, so 0 marks a write that no
    // batch covered.
    struct Write {
        std::string key;
        int depth;
    };
    std::vector<Write> writes;
    int outer_batches = 0;  // batches begun at depth 0

    [[nodiscard]] int get_int(std::string_view key) const override { return inner_.get_int(key); }
    [[nodiscard]] std::string get_string(std::string_view key) const override { return inner_.get_string(key); }
    [[nodiscard]] bool has_key(std::string_view key) const override { return inner_.has_key(key); }
    [[nodiscard]] std::map<std::string, platform::PrefValue> all() const override { return inner_.all(); }
    // The comparison uses the depth before the increment, so a nested begin is not counted: begin,
    // begin, end, end takes the depth through 0, 1, 2, 1, 0 and adds 1 to outer_batches.
    void begin_batch() override { outer_batches += depth_++ == 0 ? 1 : 0; }
    void end_batch() override { --depth_; }
    // Forgets the notes but keeps the stored values and the current depth, so the game can play on
    // from the same save between two measured actions.
    void clear() {
        writes.clear();
        outer_batches = 0;
    }

private:
    void store_int(std::string_view key, int value) override {
        writes.push_back({std::string(key), depth_});
        inner_.set_int(key, value);
    }
    void store_string(std::string_view key, std::string_view value) override {
        writes.push_back({std::string(key), depth_});
        inner_.set_string(key, value);
    }
    // A delete goes in the same list, so a key that is removed rather than overwritten must also
    // lie inside the batch.
    void erase_key(std::string_view key) override {
        writes.push_back({std::string(key), depth_});
        inner_.delete_key(key);
    }

    platform::MemoryPrefs inner_;
    int depth_ = 0;
};

class BoardSell : public testing_support::GameFixture {
protected:
    // An existing profile with the given board (costs unknown unless `costs`
    // names them), balance and prices.
    void open(const std::vector<SlotValue>& board, int coin = 0, std::map<int, int> costs = {}, int price = 4) {
        start_in_levels([&](platform::Prefs& p) {
            write_board(p, board);
            p.set_int("count_monster", 10);  // no new-unit panel stops the board
            p.set_int("count_warrior", 9);
            p.set_int("coin", coin);
            p.set_int("coin_monster", price);
            p.set_int("coin_warrior", price);
            // A slot missing from `costs` gets no cost key, and its cell then loads with
            // economy::kUnknownCost, which is not the same as a cost of 0.
            for (const auto& [slot, cost] : costs) p.set_int("cost_type" + std::to_string(slot), cost);
        });
        (void)take_sounds();
        (void)take_log();
    }
    game::SellZone& zone() { return *engine().find_component<game::SellZone>(true); }
    int coin() { return prefs().get_int("coin"); }
    // Needs a MemoryPrefs store; with another kind, such as BatchJournal, the reference cast
    // throws std::bad_cast.
    int store_writes() { return dynamic_cast<platform::MemoryPrefs&>(prefs()).writes; }
    void drop_on_zone(int slot) {
        press(slot);
        move_to_sell_zone();
        release();
    }
};

}  // namespace

TEST_F(BoardSell, EachCellRemembersWhatItsUnitCostThroughPurchasesMergesMovesAndLoads) {
    open({}, 1000);
    tap("btn_monster_");  // slot 0, 4 coins
    tap("btn_monster_");  // slot 1, 132
    EXPECT_EQ(saved_cost(0), 4);
    EXPECT_EQ(saved_cost(1), 132);
    drag(1, 0);
    EXPECT_EQ(saved_cost(0), 136) << "a merge costs what both did";
    EXPECT_EQ(saved_cost(1), -1) << "an empty cell keeps no cost";
    drag(0, 7);
    EXPECT_EQ(saved_cost(7), 136) << "the cost moves with the unit";
    EXPECT_EQ(saved_cost(0), -1);
    // Slots 0 and 1 are empty again by now, but a vacated slot joins the end of the free list,
    // behind the slots that have been free since the load.
    tap("btn_warrior_");  // slot 2, the first cell free at the load; archers have their own price
    EXPECT_EQ(saved_cost(2), 4);
    reload_levels();
    EXPECT_EQ(cell(7).cost, 136) << "read back by the load";
    EXPECT_EQ(cell(2).cost, 4);
    EXPECT_EQ(controller().refund_for(cell(7)), 68);
}

TEST_F(BoardSell, AUnitFromAVideoOrTheFirstRunIsFree) {
    start_in_levels();  // a new player: the given melee 1 on slot 2 and archer 1 on slot 12
    EXPECT_EQ(saved_cost(2), 0);
    EXPECT_EQ(controller().refund_for(cell(12)), 0);
    tap("btn_monster_ads");
    // The unit comes after the video, not with the tap, so 0.6 seconds' worth of frames must pass
    // before the cell is checked.
    step(static_cast<int>(engine().frames_for(0.6)));
    EXPECT_TRUE(cell(0).has_din) << "the video's unit";
    EXPECT_EQ(saved_cost(0), 0);
    drag(0, 2);
    EXPECT_EQ(saved_cost(2), 0) << "two free units make a free one";
    // Zero counts as a known cost. Taken for unknown, this level 2 unit would refund 4 by the low
    // rule: 4 x 2, halved.
    EXPECT_EQ(controller().refund_for(cell(2)), 0);
}

TEST_F(BoardSell, ASaveFromBeforeCostsRefundsByTheLowRuleAlsoWhenMergedWithAKnownCost) {
    open({{0, 3, 0}, {1, 1, 0}, {4, 0, 6}}, 500, {}, 132);
    EXPECT_EQ(cell(0).cost, economy::kUnknownCost);
    EXPECT_EQ(controller().refund_for(cell(0)), 8) << "4 x 2^2, half of it";
    // Level 6 by the same rule: 4 x 2^5 = 128, half of it 64. Archers follow it as melee units do.
    EXPECT_EQ(controller().refund_for(cell(4)), 64);
    tap("btn_monster_");  // slot 2 at 132
    drag(2, 1);
    EXPECT_EQ(saved_cost(1), 136) << "the unknown side counts 4";
}

// A melee unit in slot 0 and an archer in slot 6 stand beside the sold one, so a removal from the
// wrong roster would show.
TEST_F(BoardSell, ADropOnTheZoneSellsTheUnitAsTheSourceOfAMoveIsEmptied) {
    struct Case {
        const char* name;
        SlotValue unit;
        int cost, refund;
    } cases[] = {{"melee", {3, 2, 0}, 392, 196}, {"archer", {3, 0, 4}, 1000, 500}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        open({{0, 1, 0}, k.unit, {6, 0, 1}}, 10, {{3, k.cost}});
        const bool melee = k.unit.monster != 0;
        const auto monsters = roster_monster_slots(), warriors = roster_warrior_slots();
        press(3);
        EXPECT_TRUE(zone().shown());
        EXPECT_FALSE(is_shown("game_control")) << "the zone stands in for the controls";
        EXPECT_EQ(label("txt_sell_refund"), "SELL +" + std::to_string(k.refund));
        // Counted after the press, so a pulse from picking the unit up cannot mix with the one for
        // reaching the zone.
        const int pulses = haptics();
        move_to_sell_zone();
        EXPECT_TRUE(zone().lit());
        EXPECT_TRUE(controller().over_sell_zone());
        EXPECT_EQ(haptics(), pulses + 1) << "a new target";
        for (int i = 0; i < 15; ++i) EXPECT_EQ(cell(i).drop_cue(), game::Cadre::DropCue::none) << i;
        release();
        EXPECT_FALSE(cell(3).has_din || cell(3).has_warrior);
        EXPECT_FALSE(cell(3).unit_look(melee)) << "no level object shown";
        EXPECT_EQ(free_slots().back(), 3);
        auto expected_m = monsters, expected_w = warriors;
        auto& kind = melee ? expected_m : expected_w;
        // The erase needs slot 3 to be in this roster, which the opening board ensures. The order
        // of the rest and the other kind's roster must stay as they were.
        kind.erase(std::find(kind.begin(), kind.end(), 3));
        EXPECT_EQ(roster_monster_slots(), expected_m);
        EXPECT_EQ(roster_warrior_slots(), expected_w);
        EXPECT_EQ(coin(), 10 + k.refund);
        EXPECT_EQ(label("txt_mmoney"), std::to_string(10 + k.refund));
        EXPECT_EQ(saved_monster(3) + saved_warrior(3), 0);
        EXPECT_EQ(saved_cost(3), -1);
        EXPECT_EQ(prefs().get_int("coin_monster"), 4) << "selling leaves the prices";
        EXPECT_EQ(prefs().get_int("coin_warrior"), 4);
        EXPECT_EQ(take_sounds(), std::vector<std::string>{"coin"});
        EXPECT_FALSE(zone().shown());
        EXPECT_TRUE(is_shown("game_control"));
        EXPECT_FALSE(controller().can_move);
        EXPECT_EQ(controller().sales(), 1);
    }
}

TEST_F(BoardSell, FromTheConfirmLevelTheDropAsksAndOnlySellSells) {
    open({{0, 5, 0}, {1, 4, 0}}, 0, {{0, 2000}, {1, 900}});
    // Level 4 sells without a question and level 5 asks; the label tells them apart on the press,
    // before the zone is reached.
    press(1);
    EXPECT_EQ(label("txt_sell_refund"), "SELL +450") << "below the confirm level: no question";
    release();
    press(0);
    EXPECT_EQ(label("txt_sell_refund"), "SELL? +1000");
    move_to_sell_zone();
    // Taken just before the release, so the comparison covers the release alone: opening the panel
    // must not write to the store.
    const int writes = store_writes();
    release();
    EXPECT_TRUE(cell(0).has_din) << "a drop alone sells nothing";
    EXPECT_EQ(store_writes(), writes);
    EXPECT_TRUE(is_shown("sell_confirm_panel"));
    EXPECT_EQ(label("txt_sell_confirm"), "Sell melee level 5");
    EXPECT_EQ(label("txt_sell_confirm_refund"), "+1000");
    EXPECT_FALSE(controller().game_run) << "the board waits under the panel";

    tap("btn_sell_keep");
    EXPECT_FALSE(is_shown("sell_confirm_panel"));
    EXPECT_TRUE(controller().game_run);
    EXPECT_TRUE(cell(0).has_din);
    EXPECT_EQ(coin(), 0);

    drop_on_zone(0);
    engine().input().queue_key(platform::Input::kBack);
    step();
    EXPECT_FALSE(is_shown("sell_confirm_panel")) << "the back key keeps the unit";
    EXPECT_TRUE(cell(0).has_din);

    drop_on_zone(0);
    tap("btn_sell_confirm");
    EXPECT_FALSE(is_shown("sell_confirm_panel"));
    EXPECT_TRUE(controller().game_run);
    EXPECT_FALSE(cell(0).has_din);
    EXPECT_EQ(coin(), 1000);
    EXPECT_EQ(saved_monster(0), 0);
}

TEST_F(BoardSell, OffTheZoneTheLastTargetHoldsAndAFightCutsTheDragShortForGood) {
    open({{0, 2, 0}}, 0, {{0, 260}});
    press(0);
    move(8);
    // Going over the zone takes the highlight from cell 8 but does not forget it, which is why
    // leaving the zone for no cell lights it again.
    move_to_sell_zone();
    EXPECT_FALSE(cell(8).highlight->enabled) << "the zone is the target";
    move_off();
    EXPECT_FALSE(zone().lit());
    EXPECT_EQ(cell(8).drop_cue(), game::Cadre::DropCue::move) << "the last cell passed is the target again";
    release();
    EXPECT_TRUE(cell(8).has_din) << "the old fall-back";
    EXPECT_EQ(coin(), 0);

    press(8);
    EXPECT_FALSE(is_shown("game_control"));
    // Set directly, without the fight button, so the drag is still held when the next step sees
    // the fight.
    controller().game_start = true;  // the fight began mid-drag
    step();
    EXPECT_FALSE(zone().shown());
    EXPECT_FALSE(is_shown("game_control")) << "the fight hides the controls; the drag's end must not bring them back";
    EXPECT_TRUE(cell(8).has_din);
}

// Both prices are 132. A cost of 100 refunds 50 and makes 150, which is enough; a cost of 20
// refunds 10 and makes 110, so the video variants stay.
TEST_F(BoardSell, ASaleThatCoversAPriceBringsBackItsCoinVariant) {
    const struct {
        int coin, cost;
        bool coin_variant;
    } cases[] = {{100, 100, true}, {100, 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cost);
        open({{0, 3, 0}}, c.coin, {{0, c.cost}}, 132);
        ASSERT_TRUE(is_shown("btn_monster_ads"));
        drop_on_zone(0);
        EXPECT_EQ(is_shown("btn_monster_"), c.coin_variant);
        EXPECT_EQ(is_shown("btn_monster_ads"), !c.coin_variant);
        EXPECT_EQ(is_shown("btn_warrior_"), c.coin_variant);
        if (c.coin_variant) {
            EXPECT_EQ(label("txt_coin_monster"), "132");
            // The purchase fills slot 1, not the slot 0 just sold, which went to the end of the
            // free list.
            tap("btn_monster_");
            EXPECT_TRUE(cell(1).has_din) << "the player can buy with what the sale brought";
        }
    }
}

// The sale and a coin purchase each write the board, the cost and the coins
// in one batch: a crash keeps the unit or the coins, never both or neither.
TEST_F(BoardSell, ASaleAndAPurchaseAreEachOneWrite) {
    start();
    auto journal_owned = std::make_unique<BatchJournal>();
    // The session takes ownership below; the reference stays valid because moving a unique_ptr
    // does not move the object it holds.
    BatchJournal& journal = *journal_owned;
    // The store is swapped and filled before boot(), so that the game loads this board and balance
    // from it.
    session->use_prefs(std::move(journal_owned));
    write_board(prefs(), {{0, 2, 0}});
    prefs().set_int("coin", 500);
    prefs().set_int("cost_type0", 300);
    boot();
    enter_levels();
    step(2);
    // The order matters: the purchase runs on what the sale left, 500 + 150 coins, and writes the
    // keys of slot 1 because the freed slot 0 is last in line.
    const struct {
        const char* name;
        std::function<void()> act;
        std::vector<std::string> keys;
    } cases[] = {
        {"sale", [&] { drop_on_zone(0); }, {"monster_type0", "cost_type0", "coin"}},
        {"coin purchase", [&] { tap("btn_monster_"); }, {"monster_type1", "cost_type1", "coin", "coin_monster"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the notes from the setup or the previous case, so the count of 1 belongs to this
        // action.
        journal.clear();
        c.act();
        // Nested batches do not raise this count; two batches in a row would give 2 and leave a
        // gap between them for a crash.
        EXPECT_EQ(journal.outer_batches, 1);
        for (const auto& w : journal.writes) EXPECT_GT(w.depth, 0) << w.key << " written outside the batch";
        for (const auto& key : c.keys)
            EXPECT_TRUE(std::any_of(journal.writes.begin(), journal.writes.end(),
                                    [&](const BatchJournal::Write& w) { return w.key == key; }))
                << key;
    }
}
