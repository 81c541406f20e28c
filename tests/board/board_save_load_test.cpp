/*
 * Checks that the board, its saved profile and the lists of free cells and active units agree
 * through deployment, dragging, saving and reloading. A test usually writes slot values into the
 * profile, starts the levels scene so that the cells are built from them, acts through the
 * controller, and then reads the cells, the rosters and the saved keys. Loading and saving are
 * checked apart: a load decides what a cell shows, and the stored keys are corrected only by a
 * later save.
 */
#include <algorithm>

#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "devices/prefs.hpp"
#include "support/game_fixture.hpp"

namespace {

class Board : public testing_support::GameFixture {
protected:
    // Which level objects of the cell are shown, as levels (melee, ranged).
    std::vector<int> shown_melee(int slot) {
        // Figure i of a cell stands for level i + 1. All shown figures are collected, so a cell
        // that shows two at once fails the comparison as surely as one that shows none.
        std::vector<int> out;
        const auto& l = cell(slot).list_dinosaurs;
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i]->active_self()) out.push_back(static_cast<int>(i) + 1);
        return out;
    }
    std::vector<int> shown_ranged(int slot) {
        std::vector<int> out;
        const auto& l = cell(slot).list_warriors;
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i]->active_self()) out.push_back(static_cast<int>(i) + 1);
        return out;
    }
    // Gives the slots from 0 to 14 that are not taken, in rising order, so comparing it with the
    // free list checks the order too.
    static std::vector<int> all_but(std::vector<int> taken) {
        std::vector<int> out;
        for (int i = 0; i < 15; ++i)
            if (std::find(taken.begin(), taken.end(), i) == taken.end()) out.push_back(i);
        return out;
    }
};

}  // namespace

TEST_F(Board, FirstRunShowsTwoUnitsAndDeploysOnTheFirstFreeCells) {
    start_in_levels();
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(i).has_din, i == 2);
        EXPECT_EQ(cell(i).has_warrior, i == 12);
        EXPECT_EQ(shown_melee(i), i == 2 ? std::vector<int>{1} : std::vector<int>{});
        EXPECT_EQ(shown_ranged(i), i == 12 ? std::vector<int>{1} : std::vector<int>{});
    }
    EXPECT_EQ(roster_monster_slots(), std::vector<int>{2});
    EXPECT_EQ(roster_warrior_slots(), std::vector<int>{12});
    EXPECT_EQ(free_slots(), all_but({2, 12}));

    // The free list starts 0, 1, 3, because slot 2 is taken. The three calls therefore put a melee
    // unit in 0, an archer in 1 and a melee unit in 3.
    game::GameController& gc = controller();
    gc.add_monster_to_scene();
    gc.add_warrior_to_scene();
    gc.add_monster_to_scene();
    EXPECT_TRUE(cell(0).has_din);
    EXPECT_TRUE(cell(1).has_warrior);
    EXPECT_TRUE(cell(3).has_din);
    EXPECT_EQ(shown_melee(3), std::vector<int>{1});
    EXPECT_EQ(cell(3).monster_type, game::monster_type_enum::level_1);
    EXPECT_EQ(cell(1).warrior_type, game::warrior_type_enum::level_1);
    // The effect plays once on each cell that received a unit, and cell 4, next in line, stays
    // quiet.
    for (int slot : {0, 1, 3}) EXPECT_EQ(cell(slot).effect_one->plays(), 1) << slot;
    EXPECT_EQ(cell(4).effect_one->plays(), 0);
    // New units are appended, so the starting unit stays first although its slot number is higher
    // than 0.
    EXPECT_EQ(roster_monster_slots(), (std::vector<int>{2, 0, 3}));
    EXPECT_EQ(roster_warrior_slots(), (std::vector<int>{12, 1}));
    EXPECT_EQ(free_slots(), all_but({0, 1, 2, 3, 12}));
    EXPECT_EQ(saved_monster(0), 0) << "deployment itself does not save; the shop does";
}

TEST_F(Board, AFullBoardOnlyLogsListIsEmpty) {
    std::vector<SlotValue> full;
    // Even slots get a level-1 melee unit and odd ones a level-1 archer: 8 and 7 of the 15.
    for (int i = 0; i < 15; ++i) full.push_back({i, i % 2 ? 0 : 1, i % 2 ? 1 : 0});
    start_in_levels([&](platform::Prefs& p) { write_board(p, full); });
    EXPECT_TRUE(free_slots().empty());
    (void)take_log();
    controller().add_monster_to_scene();
    controller().add_warrior_to_scene();
    // One line for each refused call; the unit counts below show that nothing was added.
    EXPECT_EQ(take_log(), (std::vector<std::string>{"list is empty", "list is empty"}));
    EXPECT_EQ(players().list_active_monsters.size(), 8u);
    EXPECT_EQ(players().list_active_warriors.size(), 7u);
}

TEST_F(Board, ASaveWritesEverySlotAndNeverAMeleeKeyUnderARangedUnit) {
    start_in_levels([](platform::Prefs& p) { write_board(p, {{0, 3, 0}, {4, 0, 9}, {7, 10, 0}, {9, 1, 0}}); });
    EXPECT_EQ(roster_monster_slots(), (std::vector<int>{0, 7, 9}));
    EXPECT_EQ(roster_warrior_slots(), std::vector<int>{4});
    // Both keys are changed after the board was built, so the cells know nothing of them and the
    // save alone decides what becomes of them.
    prefs().set_int("monster_type4", 6);  // a stale melee key under the archer
    prefs().set_int("monster_type5", 8);  // a stale key on an empty cell
    (void)take_log();
    controller().save_details_cadres();
    EXPECT_EQ(saved_monster(0), 3);
    EXPECT_EQ(saved_warrior(4), 9);
    // Slot 4 holds an archer, so the save writes its ranged key and does not touch the melee one.
    EXPECT_EQ(saved_monster(4), 6) << "left as it was";
    // An empty cell is saved as 0, which wipes the stale 8.
    EXPECT_EQ(saved_monster(5), 0);
    EXPECT_EQ(saved_monster(7), 10);
    EXPECT_EQ(saved_monster(9), 1);
    for (int i : {0, 5, 7, 9}) EXPECT_EQ(saved_warrior(i), 0) << i;
    // The melee units saved are of levels 3, 10 and 1, and only the last of them causes the line.
    EXPECT_EQ(take_log(), std::vector<std::string>{"add list monster"}) << "one level-1 melee unit";
}

TEST_F(Board, BadSavedSlotsAreSettledByTheLoadAndTheNextSave) {
    // Four kinds of bad slot: 3 names both units, 6 has a ranged level above 9, 8 a melee level
    // above 10, and 10 a negative melee level beside a valid archer.
    start_in_levels([](platform::Prefs& p) { write_board(p, {{3, 4, 2}, {6, 0, 10}, {8, 11, 0}, {10, -1, 3}}); });
    // Melee wins over ranged.
    EXPECT_TRUE(cell(3).has_din);
    EXPECT_FALSE(cell(3).has_warrior);
    EXPECT_EQ(shown_melee(3), std::vector<int>{4});
    EXPECT_TRUE(shown_ranged(3).empty());
    // Out of range: a cell that cannot be read is a free cell, from the load on.
    for (int slot : {6, 8}) {
        EXPECT_FALSE(cell(slot).has_din || cell(slot).has_warrior) << slot;
        EXPECT_TRUE(shown_melee(slot).empty() && shown_ranged(slot).empty()) << slot;
    }
    // A bad melee value with a good ranged one: the ranged unit.
    EXPECT_TRUE(cell(10).has_warrior);
    EXPECT_EQ(shown_ranged(10), std::vector<int>{3});
    EXPECT_EQ(free_slots(), all_but({3, 10}));
    // The free cells begin 0, 1, 2, 4, 5, 6, 7, 8, since 3 is taken. Seven units therefore fill
    // the cells up to 7, which includes 6 and stops just before 8.
    for (int k = 0; k < 7; ++k) controller().add_monster_to_scene();
    EXPECT_TRUE(cell(6).has_din) << "an unreadable cell is offered in slot order";
    EXPECT_FALSE(cell(8).has_din);

    controller().save_details_cadres();
    EXPECT_EQ(saved_monster(3), 4);
    EXPECT_EQ(saved_warrior(3), 0);
    // The slot now holds the unit deployed above, so it is saved as melee level 1 and its
    // unreadable ranged value becomes 0.
    EXPECT_EQ(saved_monster(6), 1);
    EXPECT_EQ(saved_warrior(6), 0);
    EXPECT_EQ(saved_monster(8), 0);
    EXPECT_EQ(saved_warrior(10), 3);
    EXPECT_EQ(saved_monster(10), -1) << "the melee key under an archer is left alone";

    // Reads the corrected keys back, to show that the settled board survives a load: slot 6 is
    // taken and slot 8 is free.
    reload_levels();
    auto free = free_slots();
    EXPECT_EQ(std::find(free.begin(), free.end(), 6), free.end()) << "the unit deployed there is kept";
    EXPECT_NE(std::find(free.begin(), free.end(), 8), free.end());
}

TEST_F(Board, EveryCellOwnsOneHiddenObjectPerLevelWithTheDataFilesNumbers) {
    start_in_levels();
    const auto& units = session->data().unit_table;
    for (int i = 0; i < 15; ++i) {
        game::Cadre& c = cell(i);
        // The sizes are asserted first because the loops below index both lists up to these
        // counts.
        ASSERT_EQ(c.list_dinosaurs.size(), 10u);
        ASSERT_EQ(c.list_warriors.size(), 9u);
        // A cell's pos is its own object, so the position checks further down measure the cell
        // itself.
        EXPECT_EQ(c.pos, &c.object());
        for (std::size_t k = 0; k < 10; ++k) {
            auto* m = c.list_dinosaurs[k]->get<game::Monster>();
            ASSERT_NE(m, nullptr);
            // The list is ordered by level, so index 0 is level 1 and index 9 is level 10; code
            // that picks a figure by level relies on this.
            EXPECT_EQ(m->level, static_cast<int>(k) + 1);
            EXPECT_EQ(m->health, units.melee[k].health);
            EXPECT_EQ(m->damage, units.melee[k].damage);
            EXPECT_EQ(m->hit_coin, units.melee[k].hit_coin);
            EXPECT_FALSE(m->is_enemy);
            // Every figure hangs under the parent for its kind.
            EXPECT_EQ(c.list_dinosaurs[k]->parent(), c.dinosaur_parent);
        }
        for (std::size_t k = 0; k < 9; ++k) {
            auto* w = c.list_warriors[k]->get<game::Warrior>();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->health, units.archer[k].health);
            EXPECT_EQ(c.list_warriors[k]->parent(), c.warriors_parent);
        }
    }
    // Slot order: row 0 (slots 0-4) nearest the enemy, left to right.
    EXPECT_LT(cell(0).pos->position().x, cell(4).pos->position().x);
    // Slots 0, 5 and 10 are the first of each row, and z grows with the row, away from the enemy.
    EXPECT_LT(cell(0).pos->position().z, cell(5).pos->position().z);
    EXPECT_LT(cell(5).pos->position().z, cell(10).pos->position().z);
    for (int i = 0; i < 15; ++i) {
        // Where the cell appears on the screen. Here y grows downwards, so a value above 960 lies
        // in the lower half, and x must fall within the width of 1080.
        const glm::vec2 p = cell_point(i);
        EXPECT_GT(p.y, 960.0f) << "slot " << i << " in the lower half";
        EXPECT_LT(p.y, 1640.0f) << "slot " << i << " above the controls";
        EXPECT_GT(p.x, 0.0f);
        EXPECT_LT(p.x, 1080.0f);
    }
}

TEST_F(Board, TheBoardComesBackFromTheProfileAfterAReload) {
    start_in_levels([](platform::Prefs& p) { write_board(p, {{1, 5, 0}, {13, 0, 7}}); });
    // No save is called here, so the reload can find the unit in slot 11 only if the drop itself
    // wrote the profile.
    drag(1, 11);
    reload_levels();
    EXPECT_TRUE(cell(11).has_din);
    EXPECT_EQ(cell(11).monster_type, game::monster_type_enum::level_5);
    EXPECT_FALSE(cell(1).has_din);
    EXPECT_EQ(roster_monster_slots(), std::vector<int>{11});
    EXPECT_EQ(roster_warrior_slots(), std::vector<int>{13});
    // A freed cell is appended to the list during play, so slot 1 would come last there; the load
    // builds the list afresh.
    EXPECT_EQ(free_slots(), all_but({11, 13})) << "slot order again after a load";
}

TEST_F(Board, ListHelpersAppendWithoutCheckAndRemoveTheFirstOccurrence) {
    // Two cells are taken, which leaves 13 empty ones for the count at the end.
    start_in_levels([](platform::Prefs& p) { write_board(p, {{0, 1, 0}, {1, 1, 0}}); });
    game::GameController& gc = controller();
    gc.list_empty_cadres.clear();
    gc.get_to_list_empty_cadres(&cell(4));
    gc.get_to_list_empty_cadres(&cell(2));
    gc.get_to_list_empty_cadres(&cell(4));
    EXPECT_EQ(free_slots(), (std::vector<int>{4, 2, 4}));
    // Takes out the first 4 of 4, 2, 4 and leaves 2, 4. Cell 9 is not in the list, so the second
    // call changes nothing.
    gc.delete_from_list_cadres(&cell(4));
    gc.delete_from_list_cadres(&cell(9));
    EXPECT_EQ(free_slots(), (std::vector<int>{2, 4}));
    gc.get_list_empty_cadres_start_game();
    // The two entries left over stay in front of the 13 empty cells, so cells 2 and 4 are now
    // listed twice. A caller that wants each cell once must clear the list first.
    EXPECT_EQ(free_slots().size(), 2u + 13u) << "appended without clearing";
}
