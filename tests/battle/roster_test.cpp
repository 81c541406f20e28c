/*
 * Checks the lists of fighting units that the two sides keep, and how a level group fills the
 * enemy one. The first tests write a side's public lists directly and then call its remove, change
 * and pick methods, reading the result from the list and from the log. The later ones choose a
 * level through the profile, let the controller build its group, and compare the ManageLevel
 * component on the group's root with the enemy side. Every test starts the levels scene first,
 * because the units used as list entries belong to its board cells.
 */
#include <algorithm>

#include "battle/Enemies.hpp"
#include "battle/ManageLevel.hpp"
#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "board/level_plan.hpp"
#include "board/unit_levels.hpp"
#include "devices/log.hpp"
#include "support/game_fixture.hpp"

namespace {

class Battle : public testing_support::GameFixture {
protected:
    // Three distinct melee units of the board (hidden objects, fine for lists).
    std::vector<game::Monster*> three_monsters() {
        // Index 0 is the level-1 figure of a cell, and taking it from three cells gives three
        // different pointers.
        std::vector<game::Monster*> v;
        for (int slot : {5, 6, 7}) v.push_back(cell(slot).list_dinosaurs[0]->get<game::Monster>());
        return v;
    }
    // Counting takes the log, so a test must discard earlier lines with take_log before the call
    // it measures.
    int nones() {
        auto lines = take_log();
        return static_cast<int>(std::count(lines.begin(), lines.end(), "none"));
    }
};

}  // namespace

TEST_F(Battle, RemoveLogsNoneOncePerEntryPassed) {
    start_in_levels();
    game::Players& p = players();
    auto u = three_monsters();
    // Each entry looked at before the match logs one "none". Removing index 2 passes u[0] and
    // u[1], which makes 2; index 0 matches at once, which makes 0; a stranger passes all three.
    struct Case {
        int remove;  // index into u, or -1 for a unit not in the list
        int expected_nones;
        std::vector<int> left;
    } cases[] = {{2, 2, {0, 1}}, {0, 0, {1, 2}}, {1, 1, {0, 2}}, {-1, 3, {0, 1, 2}}};
    game::Monster* stranger = cell(8).list_dinosaurs[0]->get<game::Monster>();
    for (const Case& c : cases) {
        // The list is filled again for each case, since the case before may have shortened it.
        p.list_active_monsters = {u[0], u[1], u[2]};
        (void)take_log();
        p.remove_from_list_monster(c.remove < 0 ? stranger : u[static_cast<std::size_t>(c.remove)]);
        EXPECT_EQ(nones(), c.expected_nones) << "removing " << c.remove;
        std::vector<game::Monster*> left;
        for (int i : c.left) left.push_back(u[static_cast<std::size_t>(i)]);
        EXPECT_EQ(p.list_active_monsters, left) << "removing " << c.remove;
    }
    // Only the first of two equal entries goes.
    p.list_active_monsters = {u[0], u[1], u[0]};
    p.remove_from_list_monster(u[0]);
    EXPECT_EQ(p.list_active_monsters, (std::vector<game::Monster*>{u[1], u[0]}));
}

TEST_F(Battle, ChangeKeepsTheOrderAndIgnoresAnAbsentUnit) {
    start_in_levels();
    game::Players& p = players();
    auto u = three_monsters();
    game::Monster* fresh = cell(9).list_dinosaurs[2]->get<game::Monster>();
    p.list_active_monsters = {u[0], u[1], u[2]};
    p.change_monster(u[1], fresh);
    EXPECT_EQ(p.list_active_monsters, (std::vector<game::Monster*>{u[0], fresh, u[2]}));
    // u[1] was replaced by fresh above, so it is now the absent unit; the call must neither touch
    // the list nor append u[0] a second time.
    p.change_monster(u[1], u[0]);
    EXPECT_EQ(p.list_active_monsters, (std::vector<game::Monster*>{u[0], fresh, u[2]}));

    game::Warrior* w0 = cell(5).list_warriors[0]->get<game::Warrior>();
    game::Warrior* w1 = cell(6).list_warriors[0]->get<game::Warrior>();
    game::Warrior* w2 = cell(7).list_warriors[0]->get<game::Warrior>();
    p.list_active_warriors = {w0, w1};
    // The new unit takes the place of the old one at the front instead of going to the end.
    p.change_warrior(w0, w2);
    EXPECT_EQ(p.list_active_warriors, (std::vector<game::Warrior*>{w2, w1}));
    (void)take_log();
    p.remove_from_list_warrior(w1);
    // w2 stands before w1 and is the one entry passed on the way.
    EXPECT_EQ(nones(), 1);
    EXPECT_EQ(p.list_active_warriors, std::vector<game::Warrior*>{w2});
}

TEST_F(Battle, PicksComeFromTheListAndNoneFromAnEmptyOne) {
    start_in_levels();
    game::Players& p = players();
    auto u = three_monsters();
    p.list_active_monsters.clear();
    p.list_active_warriors.clear();
    EXPECT_EQ(p.get_active_monster(), nullptr);
    EXPECT_EQ(p.get_active_warrior(), nullptr);
    EXPECT_EQ(enemies().get_active_warrior(), nullptr) << "level 0 has no archers";
    p.list_active_monsters = {u[1]};
    // With a single entry every draw must give that entry, whatever the random number is.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.get_active_monster(), u[1]);
    p.list_active_monsters = u;
    std::vector<int> seen(3, 0);
    // An even draw gives each of the three entries about 100 of the 300 picks, so the bound of 50
    // leaves wide room for chance and still catches an entry that is skipped or rarely drawn.
    for (int i = 0; i < 300; ++i) {
        auto it = std::find(u.begin(), u.end(), p.get_active_monster());
        ASSERT_NE(it, u.end());
        ++seen[static_cast<std::size_t>(it - u.begin())];
    }
    for (int n : seen) EXPECT_GT(n, 50) << "every entry is drawn";
}

TEST_F(Battle, TheLevelGroupRegistersItsUnitsWithTheEnemySideAsCopies) {
    // The callback writes the profile before the scene is loaded, which is when the level is
    // chosen. An entry of write_board is slot, melee level, ranged level, so this is one level-1
    // melee unit in slot 2.
    start_in_levels([](platform::Prefs& p) {
        testing_support::GameFixture::write_board(p, {{2, 1, 0}});
        p.set_int("level_general", 1);  // level 1: two melee enemies
    });
    game::GameController& gc = controller();
    platform::Object* level = gc.level_object();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->parent(), nullptr);
    auto* ml = level->get<game::ManageLevel>();
    ASSERT_NE(ml, nullptr);
    EXPECT_EQ(ml->enemies_script, &enemies());
    ASSERT_EQ(ml->list_monster.size(), 2u);
    EXPECT_TRUE(ml->list_warrior.empty());
    EXPECT_EQ(enemies().list_active_monsters, ml->list_monster);
    for (game::Monster* m : ml->list_monster) {
        EXPECT_TRUE(m->is_enemy);
        EXPECT_EQ(m->level, 1);
        EXPECT_EQ(m->hit_coin, 0);
        EXPECT_NE(m->object().name().find("01"), std::string::npos) << "level-1 figures carry model 01";
    }
    // Shortening the enemy side's list must not reach the group's own list, which shows that the
    // two are separate vectors.
    enemies().list_active_monsters.pop_back();
    EXPECT_EQ(ml->list_monster.size(), 2u) << "the group keeps the whole line-up";
}

TEST_F(Battle, AGroupOfArchersOnlyLeavesTheMeleeListAsItWas) {
    start_in_levels();
    game::GameController& gc = controller();
    game::Enemies& en = enemies();
    // The level loaded at the start has already registered its melee unit, so both lists are
    // emptied to make what follows the work of the new group alone.
    en.list_active_monsters.clear();
    en.list_active_warriors.clear();
    // A group built like a level template, with archers only.
    gc.levels_list.push_back({[](platform::Engine& e, int) -> platform::Object& {
                                  platform::Object& root = e.create("archers_only");
                                  root.add<game::ManageLevel>();
                                  for (int i = 0; i < 2; ++i) e.create("enemy_archer_01", &root).add<game::Warrior>();
                                  return root;
                              },
                              {0, 1.7f, -4.5f},
                              {1, 0, 0, 0}});
    // Levels count from 0, so size minus one selects the template just appended.
    prefs().set_int("level_general", static_cast<int>(gc.levels_list.size()) - 1);
    gc.get_actual_level();
    // The lists are read one frame after the group is created, when its archers have been
    // registered.
    step();
    EXPECT_TRUE(en.list_active_monsters.empty());
    EXPECT_EQ(en.list_active_warriors.size(), 2u);
}

TEST_F(Battle, ALevelPastTheLastTemplatePlaysALateTemplateWithEveryEnemyOneLevelUp) {
    start_in_levels([](platform::Prefs& p) {
        testing_support::GameFixture::write_board(p, {{2, 1, 0}});
        p.set_int("level_general", 1000);
    });
    const game::LevelPlan plan = game::plan_level(1000, session->data().level_defs.size());
    // On lap 0 no level would be raised and the comparison below would prove nothing.
    ASSERT_GE(plan.lap, 1);
    EXPECT_EQ(controller().level_object()->name(), "level_" + std::to_string(plan.index));
    const scenes::LevelDef& def = session->data().level_defs[plan.index];
    auto* ml = controller().level_object()->get<game::ManageLevel>();
    ASSERT_EQ(ml->list_monster.size() + ml->list_warrior.size(), def.enemies.size());
    // The level file mixes both kinds in one list while the group keeps one list per kind, so each
    // kind advances its own index and the file order still matches.
    std::size_t m = 0, w = 0;
    for (const scenes::EnemyDef& d : def.enemies) {
        const int top = d.archer ? game::kTopWarriorLevel : game::kTopMonsterLevel;
        const int level = d.archer ? ml->list_warrior[w++]->level : ml->list_monster[m++]->level;
        // A level-1 enemy on lap 2 is expected at level 3, while one already at the top level of
        // its kind stays there.
        EXPECT_EQ(level, std::min(top, d.level + plan.lap));
    }
}
