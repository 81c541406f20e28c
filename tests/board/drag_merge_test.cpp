/*
 * Plays drags on the board inside the test process and checks what they leave behind. A test
 * writes a board into the prefs, starts the levels scene, sends press, move and release, then
 * reads the cells, rosters, free list and saved slots. Pulses and store writes are compared with a
 * count taken after the scene has started, so only what the gesture adds is measured, and an
 * unchanged count shows that a gesture did nothing. Where sounds or log lines matter, the old ones
 * are taken out first.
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

// The helpers count over all 15 cells, so a test can demand exactly one target, or none, without
// naming the cells that must stay dark.
class BoardDrag : public testing_support::GameFixture {
protected:
    // The cast to a reference throws if the store is of another type, so a changed fixture fails
    // the test instead of giving a false count.
    int store_writes() { return dynamic_cast<platform::MemoryPrefs&>(prefs()).writes; }
    int highlighted() {
        int n = 0;
        for (int i = 0; i < 15; ++i) n += cell(i).highlight->enabled ? 1 : 0;
        return n;
    }
    // The active flag is kept apart from the highlight and needs its own count: 1 while a unit is
    // dragged, 0 after the release.
    int active_cells() {
        int n = 0;
        for (int i = 0; i < 15; ++i) n += cell(i).active ? 1 : 0;
        return n;
    }
    bool at_anchor(platform::Object* parent, int slot) {
        return glm::length(parent->position() - cell(slot).pos->position()) < 1e-4f;
    }
};

}  // namespace

TEST_F(BoardDrag, AMoveToAnEmptyCellSwapsTheRosterEntryInPlaceAndSavesBothSlots) {
    struct Case {
        bool ranged;
    } cases[] = {{false}, {true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.ranged ? "ranged" : "melee");
        start_in_levels([&](platform::Prefs& p) {
            // A slot value is slot, melee level, ranged level, with 0 for no unit of that kind.
            // Slot 6 holds a unit of the other kind, so the roster the drag must not touch is not
            // empty.
            write_board(p, k.ranged ? std::vector<SlotValue>{{0, 0, 3}, {5, 0, 1}, {6, 2, 0}}
                                    : std::vector<SlotValue>{{0, 3, 0}, {5, 1, 0}, {6, 0, 2}});
        });
        game::Cadre& from = cell(0);
        platform::Object* from_parent = k.ranged ? from.warriors_parent : from.dinosaur_parent;
        auto old_monsters = roster_monster_slots();
        auto old_warriors = roster_warrior_slots();
        drag(0, 3);
        game::Cadre& to = cell(3);
        EXPECT_EQ(k.ranged ? to.has_warrior : to.has_din, true);
        EXPECT_FALSE(from.has_din || from.has_warrior);
        EXPECT_EQ(k.ranged ? game::to_int(to.warrior_type) : game::to_int(to.monster_type), 3);
        EXPECT_EQ(game::to_int(from.monster_type) + game::to_int(from.warrior_type), 0);
        const auto& to_list = k.ranged ? to.list_warriors : to.list_dinosaurs;
        // The lists hold one object per level, starting at level 1, so a level 3 unit shows index
        // 2 and nothing else.
        for (std::size_t i = 0; i < to_list.size(); ++i) EXPECT_EQ(to_list[i]->active_self(), i == 2) << i;
        for (auto* o : from.list_dinosaurs) EXPECT_FALSE(o->active_self());
        for (auto* o : from.list_warriors) EXPECT_FALSE(o->active_self());
        EXPECT_TRUE(at_anchor(from_parent, 0)) << "the source's parent goes home";
        auto free = free_slots();
        EXPECT_EQ(free.back(), 0) << "the source is freed last";
        EXPECT_EQ(std::count(free.begin(), free.end(), 3), 0);
        // The roster keeps its order: the new cell's unit in the old one's place.
        auto& expected = k.ranged ? old_warriors : old_monsters;
        // The reference edits the saved list of the dragged kind only: slots 0 and 5 become 3 and
        // 5, not 5 and 3. The other kind's list is compared unchanged.
        std::replace(expected.begin(), expected.end(), 0, 3);
        EXPECT_EQ(roster_monster_slots(), old_monsters);
        EXPECT_EQ(roster_warrior_slots(), old_warriors);
        EXPECT_EQ(k.ranged ? saved_warrior(3) : saved_monster(3), 3);
        EXPECT_EQ(saved_monster(0) + saved_warrior(0), 0);
        EXPECT_EQ(highlighted(), 0);
        EXPECT_EQ(active_cells(), 0);
        EXPECT_FALSE(controller().can_move);
        EXPECT_EQ(controller().current_object, nullptr);
    }
}

TEST_F(BoardDrag, TheDraggedUnitFollowsTheFingerAtHalfAUnitAndTheTargetLightsUp) {
    start_in_levels([](platform::Prefs& p) { write_board(p, {{0, 3, 0}}); });
    press(0);
    EXPECT_TRUE(controller().can_move);
    EXPECT_EQ(controller().type_move, "monster");
    // The drag moves the cell's parent object, not the unit itself, which is why the position is
    // read from dinosaur_parent below and why the parent has to go home after a drop.
    EXPECT_EQ(controller().character, cell(0).dinosaur_parent);
    EXPECT_TRUE(cell(0).active);
    EXPECT_TRUE(cell(0).highlight->enabled) << "the source is the first target";
    move(8);
    const glm::vec3 p = cell(0).dinosaur_parent->position();
    const glm::vec3 target = cell(8).pos->position();
    EXPECT_NEAR(p.x, target.x, 1e-3f);
    EXPECT_NEAR(p.z, target.z, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 0.5f);
    EXPECT_TRUE(cell(8).highlight->enabled);
    EXPECT_FALSE(cell(0).highlight->enabled);
    EXPECT_EQ(active_cells(), 1);
    EXPECT_TRUE(cell(8).active);
    release();
    EXPECT_TRUE(cell(8).has_din);
}

TEST_F(BoardDrag, AMergeOpensTheNewLevelsPanelOnceAndStopsTheBoardUntilItCloses) {
    start_in_levels([](platform::Prefs& p) {
        write_board(p, {{0, 3, 0}, {1, 3, 0}, {2, 1, 0}, {5, 3, 0}, {6, 3, 0}, {9, 0, 1}});
        // The highest melee level reached is set to 3, so the level 4 made below counts as new and
        // opens the panel.
        p.set_int("count_monster", 3);
    });
    // Both level 3 units are looked up before the drag, so that the roster can be searched
    // afterwards for these very objects and not just for their slots.
    auto* m0 = cell(0).list_dinosaurs[2]->get<game::Monster>();
    auto* m1 = cell(1).list_dinosaurs[2]->get<game::Monster>();
    (void)take_sounds();
    const int pulses_before = haptics();
    drag(0, 1);
    game::Cadre& t = cell(1);
    EXPECT_EQ(t.monster_type, game::monster_type_enum::level_4);
    for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(t.list_dinosaurs[i]->active_self(), i == 3) << i;
    EXPECT_EQ(t.active_monster, t.list_dinosaurs[3]->get<game::Monster>());
    EXPECT_EQ(t.effect_two->plays(), 1);
    EXPECT_EQ(cell(0).effect_two->plays(), 0);
    EXPECT_FALSE(cell(0).has_din);
    EXPECT_EQ(cell(0).monster_type, game::monster_type_enum::none);
    EXPECT_EQ(free_slots().back(), 0);
    auto& roster = players().list_active_monsters;
    EXPECT_EQ(std::count(roster.begin(), roster.end(), m0) + std::count(roster.begin(), roster.end(), m1), 0);
    // The roster starts as 0, 1, 2, 5, 6. Both merged units leave and the new one in cell 1 goes
    // to the end.
    EXPECT_EQ(roster_monster_slots(), (std::vector<int>{2, 5, 6, 1})) << "two out, the new unit appended";
    EXPECT_EQ(saved_monster(1), 4);
    EXPECT_EQ(saved_monster(0), 0);
    EXPECT_EQ(prefs().get_int("count_monster"), 4);
    EXPECT_TRUE(find_any("new_character_monster_panel")->active_self());
    EXPECT_FALSE(controller().game_run);
    auto sounds = take_sounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "upgrade"), 1);
    EXPECT_EQ(haptics() - pulses_before, 2) << "one for the target change, one for the panel";

    // The board ignores input while the panel is open.
    const int writes = store_writes();
    // Cells 5 and 6 hold equal level 3 units that would merge on a running board, so unchanged
    // levels and an unchanged write count prove the drag was ignored.
    drag(5, 6);
    EXPECT_EQ(cell(5).monster_type, game::monster_type_enum::level_3);
    EXPECT_EQ(cell(6).monster_type, game::monster_type_enum::level_3);
    EXPECT_EQ(store_writes(), writes);
    EXPECT_FALSE(controller().can_move);

    tap("btn_close_new_character_monster_panel");
    EXPECT_TRUE(controller().game_run);
    EXPECT_FALSE(find_any("new_character_monster_panel")->active_self());
    // The earlier sounds were taken out above, so this list also shows that the ignored drag made
    // no sound.
    EXPECT_EQ(take_sounds(), std::vector<std::string>{"button"});

    // A second level 4 in the same scene: no new panel, the counter stays.
    drag(5, 6);
    EXPECT_EQ(cell(6).monster_type, game::monster_type_enum::level_4);
    EXPECT_EQ(prefs().get_int("count_monster"), 4);
    EXPECT_FALSE(find_any("new_character_monster_panel")->active_self());
    EXPECT_TRUE(controller().game_run);
    // From 2, 5, 6, 1 the merge removes 5 and 6 and appends the new unit in cell 6.
    EXPECT_EQ(roster_monster_slots(), (std::vector<int>{2, 1, 6}));
}

TEST_F(BoardDrag, ARangedMergeRaisesItsOwnCounter) {
    start_in_levels([](platform::Prefs& p) { write_board(p, {{3, 0, 1}, {4, 0, 1}}); });
    (void)take_log();
    drag(3, 4);
    EXPECT_EQ(cell(4).warrior_type, game::warrior_type_enum::level_2);
    // Each kind has its own counter: two ranged level 1 units make level 2 and raise
    // count_warrior, while count_monster stays at 1.
    EXPECT_EQ(prefs().get_int("count_warrior"), 2);
    EXPECT_EQ(prefs().get_int("count_monster"), 1);
    EXPECT_TRUE(find_any("new_character_warrior_panel")->active_self());
    EXPECT_EQ(roster_warrior_slots(), std::vector<int>{4});
    EXPECT_EQ(saved_warrior(4), 2);
    EXPECT_EQ(saved_warrior(3), 0);
}

TEST_F(BoardDrag, UnacceptableCellsGiveNoHighlightOrPulseAndTheDropLandsOnTheLastAcceptableCell) {
    // 0: melee 3 (dragged); 1: melee 5; 2: archer 3; 3 and 4 empty.
    start_in_levels([](platform::Prefs& p) { write_board(p, {{0, 3, 0}, {1, 5, 0}, {2, 0, 3}}); });
    const int pulses = haptics();
    const int writes = store_writes();
    press(0);
    move(1);
    move(2);
    EXPECT_FALSE(cell(1).highlight->enabled);
    EXPECT_FALSE(cell(2).highlight->enabled);
    // Neither a melee unit of another level nor a ranged unit can take the drop, so the target
    // never leaves the source cell, and the release is a drop at home.
    EXPECT_EQ(controller().current_object, &cell(0).object());
    EXPECT_EQ(haptics(), pulses);
    release();
    EXPECT_TRUE(cell(0).has_din) << "back home: the source was the last acceptable cell";
    EXPECT_TRUE(cell(1).has_din && cell(1).monster_type == game::monster_type_enum::level_5);
    EXPECT_TRUE(cell(2).has_warrior);
    EXPECT_EQ(store_writes(), writes) << "nothing saved";
    EXPECT_EQ(active_cells(), 0);
    EXPECT_EQ(highlighted(), 0);

    press(0);
    move(3);
    EXPECT_EQ(haptics(), pulses + 1);
    move(1);
    EXPECT_EQ(haptics(), pulses + 1);
    EXPECT_TRUE(cell(3).highlight->enabled) << "the earlier target stays lit";
    // The finger is over cell 1 here, but the drop goes by the current target and not by the cell
    // under the finger, so the unit lands in cell 3.
    release();
    EXPECT_TRUE(cell(3).has_din);
    EXPECT_EQ(cell(3).monster_type, game::monster_type_enum::level_3);
    EXPECT_FALSE(cell(0).has_din);
    EXPECT_EQ(cell(1).monster_type, game::monster_type_enum::level_5);
    EXPECT_EQ(saved_monster(3), 3);
}

TEST_F(BoardDrag, ReleasingOffTheBoardDropsOnTheLastAcceptableCellOrGoesHome) {
    start_in_levels([](platform::Prefs& p) { write_board(p, {{7, 2, 0}}); });
    const int writes = store_writes();
    press(7);
    move_off();
    EXPECT_FLOAT_EQ(cell(7).dinosaur_parent->position().y, 0.5f) << "follows over the ground";
    release();
    EXPECT_TRUE(cell(7).has_din);
    EXPECT_TRUE(glm::length(cell(7).dinosaur_parent->position() - cell(7).pos->position()) < 1e-4f);
    EXPECT_EQ(store_writes(), writes);

    press(7);
    move(13);
    move_off();
    // Cell 13 was the last cell that could take the unit, and leaving the board does not clear
    // that target. In the first drag no other cell was touched, so the source was still the
    // target.
    release();
    EXPECT_TRUE(cell(13).has_din);
    EXPECT_FALSE(cell(7).has_din);
}

TEST_F(BoardDrag, ReleaseOverTheSourceSavesNothing) {
    start_in_levels([](platform::Prefs& p) { write_board(p, {{4, 6, 0}}); });
    const int writes = store_writes();
    press(4);
    move(9);
    // Passing over 9 makes it the target and coming back makes 4 the target again. The drop must
    // then count as no move, with no save and no change in the roster.
    move(4);
    release();
    EXPECT_TRUE(cell(4).has_din);
    EXPECT_EQ(cell(4).monster_type, game::monster_type_enum::level_6);
    EXPECT_FALSE(cell(9).has_din);
    EXPECT_EQ(store_writes(), writes);
    EXPECT_EQ(roster_monster_slots(), std::vector<int>{4});
    EXPECT_EQ(active_cells(), 0);
}

// Two equal units at their kind's top level would make nothing higher: the
// drop is refused (the "no" cue), the unit goes home and nothing is saved.
TEST_F(BoardDrag, TwoTopLevelUnitsRefuseToMergeAndTheUnitGoesHome) {
    struct Case {
        const char* name;
        SlotValue a, b;
    } cases[] = {{"melee 10", {0, 10, 0}, {1, 10, 0}}, {"ranged 9", {0, 0, 9}, {1, 0, 9}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        start_in_levels([&](platform::Prefs& p) { write_board(p, {k.a, k.b}); });
        // The kind is read from the first unit: a ranged level other than 0 means a ranged case,
        // and the checks below pick their fields by it.
        const bool ranged = k.a.warrior != 0;
        const int top = ranged ? 9 : 10;
        (void)take_log();
        (void)take_sounds();
        const int writes = store_writes();
        const int pulses = haptics();
        press(0);
        move(1);
        EXPECT_EQ(cell(1).drop_cue(), game::Cadre::DropCue::refuse);
        EXPECT_EQ(cell(0).drop_cue(), game::Cadre::DropCue::move) << "the source stays the target";
        EXPECT_EQ(haptics(), pulses) << "a refusing cell is no new target";
        release();
        for (int slot : {0, 1}) {
            EXPECT_TRUE(ranged ? cell(slot).has_warrior : cell(slot).has_din) << slot;
            EXPECT_EQ(ranged ? game::to_int(cell(slot).warrior_type) : game::to_int(cell(slot).monster_type), top);
        }
        EXPECT_TRUE(at_anchor(ranged ? cell(0).warriors_parent : cell(0).dinosaur_parent, 0));
        EXPECT_EQ(ranged ? roster_warrior_slots() : roster_monster_slots(), (std::vector<int>{0, 1}));
        EXPECT_EQ(store_writes(), writes) << "nothing saved";
        auto log = take_log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "end upgrate"), 0);
        auto sounds = take_sounds();
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "upgrade"), 0);
        // A negative merged_at means no merge was marked on the target unit, so a refused drop
        // starts no merge effect there either.
        EXPECT_LT(cell(1).unit_look(!ranged)->merged_at, 0) << "no merge cue";
    }
}

TEST_F(BoardDrag, InputIsIgnoredAfterTheFightStarts) {
    start_in_levels([](platform::Prefs& p) { write_board(p, {{0, 2, 0}, {1, 2, 0}}); });
    controller().game_start = true;
    step();  // the guide notes the profile's first fight: a write that is not the board's
    const int writes = store_writes();
    // Two equal level 2 units would merge if input still counted. The press and move after it are
    // checked before the release, so a drag that started and then went home would also be caught.
    drag(0, 1);
    press(0);
    move(5);
    EXPECT_FALSE(controller().can_move);
    EXPECT_EQ(controller().clicked_object, nullptr);
    EXPECT_TRUE(glm::length(cell(0).dinosaur_parent->position() - cell(0).pos->position()) < 1e-4f);
    release();
    EXPECT_TRUE(cell(0).has_din && cell(1).has_din);
    EXPECT_EQ(cell(1).monster_type, game::monster_type_enum::level_2);
    EXPECT_EQ(store_writes(), writes);
}

TEST_F(BoardDrag, ExactlyOnePulsePerChangeOfTargetAndNoneOnTheFirstFrame) {
    start_in_levels([](platform::Prefs& p) {
        write_board(p, {{0, 2, 0}, {6, 2, 0}});
        p.set_int("count_monster", 2);
    });
    const int base = haptics();
    // The press sets the first target without a pulse. Then cells 3, 4, 0 and 6 give one each,
    // four in all, while holding still over 3 gives none. Going back to the source counts as a
    // change like the others.
    press(0);
    EXPECT_EQ(haptics(), base);
    move(3);
    EXPECT_EQ(haptics(), base + 1);
    step(3);  // held still
    move(3);
    EXPECT_EQ(haptics(), base + 1);
    move(4);
    EXPECT_EQ(haptics(), base + 2);
    move(0);  // back over the source
    EXPECT_EQ(haptics(), base + 3);
    move(6);  // an equal unit: a merge target
    EXPECT_EQ(haptics(), base + 4);
    EXPECT_EQ(active_cells(), 1);
    release();
    EXPECT_EQ(haptics(), base + 5) << "the merge reached level 3 for the first time: the panel's pulse";
    EXPECT_EQ(cell(6).monster_type, game::monster_type_enum::level_3);

    // With vibration off there is no pulse at all.
    tap("btn_close_new_character_monster_panel");
    prefs().set_int("vibration", 0);
    const int off = haptics();
    drag(6, 10);
    EXPECT_TRUE(cell(10).has_din);
    EXPECT_EQ(haptics(), off);
}

TEST_F(BoardDrag, APressOnAnEmptyCellOrBesideTheBoardStartsNoDrag) {
    start_in_levels();
    // With no board written the first-run units stand in cells 2 and 12, so cell 5 is empty.
    press(5);
    EXPECT_FALSE(controller().can_move);
    release();
    // The raw pointer event reaches a point beside the board, which a press by slot number cannot.
    engine().input().queue_pointer_down({540.0f, 1000.0f});
    step();
    EXPECT_FALSE(controller().can_move);
    move(2);
    release();
    EXPECT_TRUE(cell(2).has_din) << "the first-run unit stays";
    EXPECT_EQ(highlighted(), 0);
}

// The last merges that still make a new level: melee 9 to 10, ranged 8 to 9.
TEST_F(BoardDrag, TheLastLegalUpgradesRaiseTheCounterAndOpenThePanel) {
    struct Case {
        const char* name;
        SlotValue a, b;
        int top;
    } cases[] = {{"melee 9 to 10", {0, 9, 0}, {1, 9, 0}, 10}, {"ranged 8 to 9", {0, 0, 8}, {1, 0, 8}, 9}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const bool ranged = k.a.warrior != 0;
        start_in_levels([&](platform::Prefs& p) {
            write_board(p, {k.a, k.b});
            // The counter starts one below the level to be made, 9 for melee and 8 for ranged, so
            // the merge result is new and must open the panel.
            p.set_int(ranged ? "count_warrior" : "count_monster", k.top - 1);
        });
        (void)take_log();
        drag(0, 1);
        auto log = take_log();
        EXPECT_EQ(std::count(log.begin(), log.end(), "end upgrate"), 0);
        game::Cadre& t = cell(1);
        EXPECT_EQ(ranged ? game::to_int(t.warrior_type) : game::to_int(t.monster_type), k.top);
        auto& units = ranged ? t.list_warriors : t.list_dinosaurs;
        // Level 10 shows index 9 and level 9 shows index 8, the object for the highest level of
        // each kind.
        EXPECT_TRUE(units[static_cast<std::size_t>(k.top - 1)]->active_self());
        EXPECT_EQ(prefs().get_int(ranged ? "count_warrior" : "count_monster"), k.top);
        EXPECT_EQ(ranged ? saved_warrior(1) : saved_monster(1), k.top);
        EXPECT_TRUE(find_any(ranged ? "new_character_warrior_panel" : "new_character_monster_panel")->active_self());
        EXPECT_FALSE(controller().game_run);
        EXPECT_EQ(ranged ? roster_warrior_slots() : roster_monster_slots(), std::vector<int>{1});
    }
}
