/*
 * Checks what the player sees when a new unit level is reached: the cards in the two lists and the
 * panels that present a new character. The stored counters count_monster (melee) and count_warrior
 * (ranged) link the two, since a merge on the board raises a counter and the card lists read it on
 * their first shown frame. Tests therefore write the board and counters first, start the levels,
 * then drag units together or open the lists.
 */
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "runtime/ui.hpp"
#include "support/game_fixture.hpp"
#include "ui/CardMonster.hpp"
#include "ui/CardWarrior.hpp"
#include "ui/NewCharacterMonster.hpp"
#include "ui/NewCharacterWarrior.hpp"
#include "ui/UiManager.hpp"

namespace {

class Ui : public testing_support::GameFixture {
protected:
    // Which cards are unlocked: picture drawn and cover hidden.
    static std::vector<bool> unlocked(const std::vector<platform::Object*>& cards) {
        std::vector<bool> out;
        for (platform::Object* c : cards) {
            // A card shows its state twice, through its own image and through the cover at child
            // 3, and exactly one of them must be on. A mismatch fails the check and counts as
            // locked.
            const bool picture = c->get<platform::Image>()->enabled;
            const bool covered = c->child(3)->active_self();
            EXPECT_NE(picture, covered) << c->name() << " is half unlocked";
            out.push_back(picture && !covered);
        }
        return out;
    }
    static std::vector<bool> first_n(std::size_t size, int n) {
        std::vector<bool> v(size, false);
        // A count above the size fills the whole list, and zero or less leaves it all false.
        for (int i = 0; i < n && i < static_cast<int>(size); ++i) v[static_cast<std::size_t>(i)] = true;
        return v;
    }
    void open_cards() {
        game::UiManager::instance->card_panel->set_active(true);
        game::UiManager::instance->scroll_warrior->set_active(true);
        // The cards are set during this frame; without the step they would still show their state
        // from before the list was opened.
        step();
    }
    // In these types Monster stands for the melee units and Warrior for the ranged ones.
    game::CardMonster& melee_cards() { return *game::UiManager::instance->scroll_monster->get<game::CardMonster>(); }
    game::CardWarrior& archer_cards() { return *game::UiManager::instance->scroll_warrior->get<game::CardWarrior>(); }
};

}  // namespace

TEST_F(Ui, CardsUnlockUpToTheCountersOnTheListsFirstShownFrame) {
    // Counters outside the lists are clamped: 50 opens all 10 melee and 9 ranged cards, while 0
    // and -3 still leave the first card open.
    struct Case {
        int melee, ranged;        // stored counters
        int melee_open, ranged_open;  // cards unlocked after the first shown frame
    } cases[] = {{1, 1, 1, 1}, {10, 9, 10, 9}, {4, 2, 4, 2}, {50, 50, 10, 9}, {0, -3, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "counters " << k.melee << "/" << k.ranged);
        start_in_levels([&](platform::Prefs& p) {
            write_board(p, {{2, 1, 0}});
            p.set_int("count_monster", k.melee);
            p.set_int("count_warrior", k.ranged);
        });
        ASSERT_EQ(melee_cards().list_monster_cards.size(), 10u);
        ASSERT_EQ(archer_cards().list_warrior_cards.size(), 9u);
        // Holds even with a stored counter of 10, so before the list is shown the cards do not
        // depend on the counter.
        EXPECT_EQ(unlocked(melee_cards().list_monster_cards), first_n(10, 1)) << "nothing before the list is shown";
        open_cards();
        EXPECT_EQ(unlocked(melee_cards().list_monster_cards), first_n(10, k.melee_open));
        EXPECT_EQ(unlocked(archer_cards().list_warrior_cards), first_n(9, k.ranged_open));
    }
}

TEST_F(Ui, ALevelUnlockedAfterTheListWasShownShowsOnTheNextLoad) {
    // A board entry reads cell, melee level, ranged level, so these are two level-1 melee units in
    // cells 0 and 1 that can merge.
    start_in_levels([](platform::Prefs& p) { write_board(p, {{0, 1, 0}, {1, 1, 0}}); });
    open_cards();
    game::UiManager::instance->card_panel->set_active(false);
    drag(0, 1);  // first level-2 melee unit
    ASSERT_EQ(prefs().get_int("count_monster"), 2);
    game::UiManager::instance->card_panel->set_active(true);
    // The counter is already 2, but showing the list a second time does not read it again. Only
    // the reload below brings the second card.
    step();
    EXPECT_EQ(unlocked(melee_cards().list_monster_cards), first_n(10, 1));
    reload_levels();
    open_cards();
    EXPECT_EQ(unlocked(melee_cards().list_monster_cards), first_n(10, 2));
}

TEST_F(Ui, EachNewLevelShowsItsDisplayAndEarlierOnesStayShown) {
    // Cells 0 and 1 merge into a level-2 unit in cell 1, which then merges with the level-2 unit
    // in cell 2 to reach level 3.
    start_in_levels([](platform::Prefs& p) { write_board(p, {{0, 1, 0}, {1, 1, 0}, {2, 2, 0}}); });
    auto& panel = *game::UiManager::instance->new_character_monster_panel->get<game::NewCharacterMonster>();
    // Level 1 has no display, so a level's entry is at index level - 2: level 2 is entry 0 and
    // level 3 is entry 1.
    ASSERT_EQ(panel.list_monsters.size(), 9u);
    for (auto* d : panel.list_monsters) EXPECT_FALSE(d->active_self());
    drag(0, 1);  // level 2
    EXPECT_TRUE(panel.list_monsters[0]->active_self());
    tap("btn_close_new_character_monster_panel");
    EXPECT_TRUE(panel.list_monsters[0]->active_self()) << "closing hides the panel, not the entry";
    drag(1, 2);  // level 3
    EXPECT_TRUE(find("new_character_monster_panel"));
    EXPECT_TRUE(panel.list_monsters[0]->active_self());
    EXPECT_TRUE(panel.list_monsters[1]->active_self());
    for (std::size_t i = 2; i < 9; ++i) EXPECT_FALSE(panel.list_monsters[i]->active_self());
}

TEST_F(Ui, TheRangedPanelLogsTheCounterAndItsCloseControlResumesTheBoard) {
    start_in_levels([](platform::Prefs& p) {
        write_board(p, {{0, 0, 4}, {1, 0, 4}});
        // The counter matches the level-4 units on the board, so their merge to level 5 is a new
        // level and opens the panel.
        p.set_int("count_warrior", 4);
    });
    auto& panel = *game::UiManager::instance->new_character_warrior_panel->get<game::NewCharacterWarrior>();
    ASSERT_EQ(panel.list_warriors.size(), 8u);
    (void)take_log();
    (void)take_sounds();
    drag(0, 1);
    auto log = take_log();
    EXPECT_NE(std::find(log.begin(), log.end(), "5"), log.end()) << "the counter as a bare number";
    // Level 5 uses the same offset of two, giving entry 3 of the eight.
    EXPECT_TRUE(panel.list_warriors[3]->active_self());
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"upgrade"});
    // The board stays paused while the panel is open, and the close control sets game_run again.
    EXPECT_FALSE(controller().game_run);
    // Taken just before the tap, so the close must add exactly one pulse whatever the merge
    // caused.
    const int pulses = haptics();
    tap("btn_close_new_character_warrior_panel");
    EXPECT_EQ(haptics(), pulses + 1);
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"button"});
    EXPECT_TRUE(controller().game_run);
    EXPECT_EQ(find("new_character_warrior_panel"), nullptr);
}
