/*
 * Switches a cell's unit objects and cues on and off and keeps its level and active unit in step.
 * Levels count from 1 and the object lists from 0, so level k is entry k-1 and the next level is
 * entry k. GameController combines these steps into purchases and drags and keeps the free-cell
 * list. start() must have run before a unit can join the roster, as it finds Players_script.
 */
#include "board/Cadre.hpp"

#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "profile/GameManager.hpp"
#include "ui/UiManager.hpp"

namespace game {

void Cadre::start() { Players_script = engine().find_component<Players>(); }

void Cadre::color_cadre() {
    if (highlight) highlight->enabled = true;
}

void Cadre::hide_color_cadre() {
    if (highlight) highlight->enabled = false;
}

void Cadre::show_drop_cue(DropCue cue) {
    if (!highlight) return;
    highlight->shape = cue == DropCue::merge ? merge_shape : move_shape;
    color_cadre();
}

void Cadre::show_refusal(bool shown) {
    if (refusal) refusal->enabled = shown;
}

// Reads the cue back from what is drawn, refusal first. If both shapes share one id, such as the
// default 0, a merge is reported as move.
Cadre::DropCue Cadre::drop_cue() const {
    if (refusal && refusal->enabled) return DropCue::refuse;
    if (!highlight || !highlight->enabled) return DropCue::none;
    return highlight->shape == merge_shape && merge_shape != move_shape ? DropCue::merge : DropCue::move;
}

platform::Look* Cadre::unit_look(bool monster) const {
    const auto& list = monster ? list_dinosaurs : list_warriors;
    for (platform::Object* o : list)
        if (o->active_self()) return o->get<platform::Look>();
    return nullptr;
}

void Cadre::hide_all_monster() {
    for (platform::Object* o : list_dinosaurs) o->set_active(false);
}

void Cadre::hide_all_warriors() {
    for (platform::Object* o : list_warriors) o->set_active(false);
}

// Needs a cell with no unit shown, since nothing is hidden here; the caller takes the cell off the
// free list.
void Cadre::add_monster(bool join_roster) {
    has_din = true;
    list_dinosaurs[0]->set_active(true);
    active_monster = list_dinosaurs[0]->get<Monster>();
    monster_type = monster_type_enum::level_1;
    if (join_roster) Players_script->list_active_monsters.push_back(active_monster);
}

void Cadre::add_warrior(bool join_roster) {
    has_warrior = true;
    list_warriors[0]->set_active(true);
    warrior_type = warrior_type_enum::level_1;
    active_warrior = list_warriors[0]->get<Warrior>();
    if (join_roster) Players_script->list_active_warriors.push_back(active_warrior);
}

// Shows the object and sets active_monster only; move_unit() sets has_din and monster_type itself.
// Level 3 shows entry 2, and a level outside 1 to 10 changes nothing.
void Cadre::active_by_type_monster(monster_type_enum tp) {
    const int k = to_int(tp);
    if (k < 1 || k > kTopMonsterLevel) return;
    platform::Object* o = list_dinosaurs[static_cast<std::size_t>(k - 1)];
    o->set_active(true);
    active_monster = o->get<Monster>();
}

void Cadre::active_by_type_warrior(warrior_type_enum tp) {
    const int k = to_int(tp);
    if (k < 1 || k > kTopWarriorLevel) return;
    platform::Object* o = list_warriors[static_cast<std::size_t>(k - 1)];
    o->set_active(true);
    active_warrior = o->get<Warrior>();
}

void Cadre::upgrate_level_and_active__monster(monster_type_enum tp) {
    const int k = to_int(tp);
    if (k < 1 || k >= kTopMonsterLevel) {
        engine().log().info("end upgrate");
        return;
    }
    hide_all_monster();
    // k is the old level, so entry k is the next one: from level 3, entry 3 shows level 4.
    platform::Object* o = list_dinosaurs[static_cast<std::size_t>(k)];
    o->set_active(true);
    active_monster = o->get<Monster>();
    monster_type = static_cast<monster_type_enum>(k + 1);
    GameManager& gm = GameManager::current();
    // True only for a level one above the highest made: with a count of 3, reaching 4 raises it
    // and opens the panel. merge() compares the counts before and after to choose its feedback.
    if (k + 1 == gm.get_count_active_monster() + 1) {
        gm.set_count_active_monster(gm.get_count_active_monster() + 1);
        UiManager::current().show_panel_new_character_monster();
    }
}

void Cadre::upgrate_level_and_active__warrior(warrior_type_enum tp) {
    const int k = to_int(tp);
    // Past this test k is at most 8, so the last entry shown is 8, which is level 9.
    if (k < 1 || k >= kTopWarriorLevel) {
        engine().log().info("end upgrate");
        return;
    }
    hide_all_warriors();
    platform::Object* o = list_warriors[static_cast<std::size_t>(k)];
    o->set_active(true);
    active_warrior = o->get<Warrior>();
    warrior_type = static_cast<warrior_type_enum>(k + 1);
    GameManager& gm = GameManager::current();
    if (k + 1 == gm.get_count_active_warrior() + 1) {
        gm.set_count_active_warrior(gm.get_count_active_warrior() + 1);
        UiManager::current().show_panel_new_character_warrior();
    }
}

}  // namespace game
