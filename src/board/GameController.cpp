/*
 * Carries the board between the saved slots and the live cells, and creates the level's enemy
 * group. Loading turns each slot into a shown unit on the player roster or an entry in the
 * free-cell list; saving reads the cells' flags, levels and costs back into the same slots.
 * Purchases take cells from the front of that list, while the drag code appends the cells it
 * frees, so list and flags must change together.
 */
#include "board/GameController.hpp"

#include <algorithm>

#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"
#include "board/level_plan.hpp"
#include "devices/log.hpp"
#include "devices/prefs.hpp"
#include "profile/GameManager.hpp"

namespace game {

void GameController::start() {
    load_data_from_saved_cadres();
    get_actual_level();
}

void GameController::load_data_from_saved_cadres() {
    GameManager& gm = GameManager::current();
    for (std::size_t i = 0; i < list_cadres.size(); ++i) {
        Cadre& c = *list_cadres[i];
        const int slot = static_cast<int>(i);
        const int m = gm.get_save_monster(slot);
        const int w = gm.get_save_warrior(slot);
        // Melee wins over ranged; a cell whose values cannot be read (out of
        // range) is a free cell, and the next save writes it back as 0.
        const bool melee = m >= 1 && m <= kTopMonsterLevel;
        // Slot values are levels counted from 1: melee 0 with ranged 3 shows entry 2 of
        // list_warriors, while melee 2 with ranged 3 loads only the melee unit.
        const bool ranged = !melee && w >= 1 && w <= kTopWarriorLevel;
        if (!melee && !ranged) {
            c.warrior_type = warrior_type_enum::none;
            c.monster_type = monster_type_enum::none;
            list_empty_cadres.push_back(&c);
        } else if (melee) {
            c.monster_type = static_cast<monster_type_enum>(m);
            platform::Object* o = c.list_dinosaurs[static_cast<std::size_t>(m - 1)];
            c.active_monster = o->get<Monster>();
            c.has_din = true;
            c.cost = gm.get_save_cost(slot);
            o->set_active(true);
            players_scripts->list_active_monsters.push_back(c.active_monster);
        } else {
            c.warrior_type = static_cast<warrior_type_enum>(w);
            platform::Object* o = c.list_warriors[static_cast<std::size_t>(w - 1)];
            c.active_warrior = o->get<Warrior>();
            c.has_warrior = true;
            c.cost = gm.get_save_cost(slot);
            o->set_active(true);
            players_scripts->list_active_warriors.push_back(c.active_warrior);
        }
    }
}

void GameController::get_actual_level() {
    // With no templates there is no entry for a plan to index, so the level starts without an
    // enemy group.
    if (levels_list.empty()) {
        engine().log().info("no level templates");
        return;
    }
    // Past the last template the endless continuation cycles through the last
    // templates with stronger enemies; a stored level below 0 plays the first.
    const LevelPlan plan = plan_level(GameManager::current().getlevel(), levels_list.size());
    const LevelTemplate& t = levels_list[plan.index];
    const auto build = [&t, lap = plan.lap](platform::Engine& e) -> platform::Object& { return t.build(e, lap); };
    level_object_ = engine().instantiate(build, t.position, t.rotation).ref();
}

void GameController::save_details_cadres() {
    GameManager& gm = GameManager::current();
    const platform::PrefsBatch one_write(engine().prefs());  // the whole board, durable at once
    for (std::size_t i = 0; i < list_cadres.size(); ++i) {
        const Cadre& c = *list_cadres[i];
        const int slot = static_cast<int>(i);
        // What the unit cost goes with it; an empty cell keeps no cost.
        gm.set_save_cost(slot, c.has_din || c.has_warrior ? c.cost : economy::kUnknownCost);
        // A ranged cell's stored melee value is left untouched, and loading prefers melee, so that
        // value must already be 0, as saving the cell while empty makes it.
        if (c.has_warrior) {
            gm.set_save_warrior(slot, to_int(c.warrior_type));
            continue;
        }
        gm.set_save_warrior(slot, 0);
        if (!c.has_din) {
            gm.set_save_monster(slot, 0);
        } else {
            if (c.monster_type == monster_type_enum::level_1) engine().log().info("add list monster");
            gm.set_save_monster(slot, to_int(c.monster_type));
        }
    }
}

void GameController::add_monster_to_scene(int paid) {
    if (list_empty_cadres.empty()) {
        engine().log().info("list is empty");
        return;
    }
    // The front is the lowest free slot only until a drag reorders the list: with 0 and 2 free,
    // moving a unit from 1 to 0 leaves 2, 1, and the next purchase lands on 2.
    Cadre* c = list_empty_cadres.front();
    c->add_monster(!game_start);  // a video that ends after Fight: placed and saved, out of the fight
    c->cost = paid;
    if (c->effect_one) c->effect_one->play();
    delete_from_list_cadres(c);
}

void GameController::add_warrior_to_scene(int paid) {
    if (list_empty_cadres.empty()) {
        engine().log().info("list is empty");
        return;
    }
    Cadre* c = list_empty_cadres.front();
    c->add_warrior(!game_start);
    c->cost = paid;
    if (c->effect_one) c->effect_one->play();
    delete_from_list_cadres(c);
}

// No check for duplicates: add a cell only at the moment it becomes free, since deletion takes out
// just the first match.
void GameController::get_to_list_empty_cadres(Cadre* cdr) { list_empty_cadres.push_back(cdr); }

void GameController::delete_from_list_cadres(Cadre* cdr) {
    auto it = std::find(list_empty_cadres.begin(), list_empty_cadres.end(), cdr);
    if (it != list_empty_cadres.end()) list_empty_cadres.erase(it);
}

// Appends in slot order without clearing, so cells already listed would be entered twice; the
// flags must be set before the call.
void GameController::get_list_empty_cadres_start_game() {
    for (Cadre* c : list_cadres)
        if (!c->has_din && !c->has_warrior) list_empty_cadres.push_back(c);
}

}  // namespace game
