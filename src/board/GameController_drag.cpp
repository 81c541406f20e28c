// The drag-and-merge input of the board controller, one step per frame while
// the board phase runs (game_run true, game_start false).
//
// Idle -> dragging on a press over a cell with a unit; every held frame then
// picks the drop target (the last acceptable cell under the pointer, so a
// release off the board or over a cell that cannot take the unit lands on the
// cell passed before) and moves the unit's parent under the finger at height
// 0.5. While a unit is held the sell zone shows; over it, it is the target of
// its own and a release there sells (GameController_sell.cpp). The release
// merges with an equal unit, moves to an empty cell or puts the unit back, and
// goes idle again. A unit never travels between cells: the source's parent
// returns to its anchor and the target shows its own copy.
//
// Two equal units at their kind's top level make nothing higher: such a cell
// refuses the drop like a cell of another level, rather than letting one of
// the two vanish.
#include <glm/glm.hpp>

#include "battle/Monster.hpp"
#include "battle/Players.hpp"
#include "battle/Warrior.hpp"
#include "board/Cadre.hpp"
#include "board/GameController.hpp"
#include "audio/SoundManager.hpp"
#include "devices/log.hpp"
#include "profile/GameManager.hpp"
#include "ui/SellZone.hpp"
#include "ui/UiManager.hpp"

namespace game {

namespace {

constexpr float kDragHeight = 0.5f;  // world height of a dragged unit

Cadre* cell_of(platform::Object* o) { return o ? o->get<Cadre>() : nullptr; }

// The highest levels made so far of both kinds, summed: it changes when a
// merge reaches a new level.
int levels_made() {
    const GameManager& gm = GameManager::current();
    return gm.get_count_active_monster() + gm.get_count_active_warrior();
}

int level_of(const Cadre& c, bool monster) { return monster ? to_int(c.monster_type) : to_int(c.warrior_type); }

}  // namespace

std::optional<platform::RayHit> GameController::cast(std::uint32_t mask) const {
    if (!cam) return std::nullopt;
    platform::Engine& e = engine();
    return e.raycast(cam->screen_point_to_ray(e.input().pointer_position()), mask);
}

void GameController::update() {
    if (!game_run || game_start) {
        // The board stopped taking input (a panel opened, the fight began): a
        // drag in progress ends here, unit home and nothing saved, so that its
        // release, or a later press, cannot finish it.
        cancel_drag();
        return;
    }
    const platform::Input& in = engine().input();
    if (in.pointer_down()) active_move();
    if (in.pointer_held()) {
        select_cadre();
        move_object();
    }
    if (in.pointer_up()) {
        release();
        can_move = false;
    }
}

void GameController::active_move() {
    auto hit = cast(cadre_layer);
    if (!hit) return;
    Cadre* c = cell_of(hit->object);
    if (!c) return;
    if (c->has_din) {
        can_move = true;
        type_move = "monster";
        clicked_object = &c->object();
        character = c->dinosaur_parent;
        c->active = true;
    } else if (c->has_warrior) {
        can_move = true;
        type_move = "warrior";
        clicked_object = &c->object();
        character = c->warriors_parent;
        c->active = true;
    } else {
        return;
    }
    held_look_ = c->unit_look(type_move == "monster");
    if (held_look_) held_look_->held = true;
    if (sell_zone) sell_zone->show(refund_for(*c), sale_asks(*c));
}

void GameController::select_cadre() {
    if (!can_move) return;
    if (hover_sell_zone()) return;
    auto hit = cast(cadre_layer);
    Cadre* c = hit ? cell_of(hit->object) : nullptr;
    Cadre* source = cell_of(clicked_object);
    if (!c || !source) {
        show_refused(nullptr);
        // Back off the zone onto no cell: the last target holds, lit again.
        if (Cadre* target = cell_of(current_object); target && source) show_target_cue(*target, *source);
        return;
    }
    const bool empty = !c->has_din && !c->has_warrior;
    const bool acceptable = empty || c->active || merges_with(*source, *c);
    if (!acceptable) {
        show_refused(c);
        if (Cadre* target = cell_of(current_object)) show_target_cue(*target, *source);
        return;
    }
    show_refused(nullptr);
    engine().log().info(c->object().name());
    current_object = &c->object();
    show_target_cue(*c, *source);
    if (previous_object == nullptr) {
        previous_object = current_object;
    } else if (current_object != previous_object || zone_was_target_) {
        UiManager::current()._vibrate();
        c->active = true;
        Cadre* previous = cell_of(previous_object);
        if (previous && previous != c) {
            previous->active = false;
            previous->hide_color_cadre();
        }
        previous_object = current_object;
    }
    zone_was_target_ = false;
}

bool GameController::merges_with(const Cadre& source, const Cadre& target) const {
    const bool monster = type_move == "monster";
    if (monster ? !target.has_din : !target.has_warrior) return false;
    const int level = level_of(source, monster);
    return level_of(target, monster) == level && level < (monster ? kTopMonsterLevel : kTopWarriorLevel);
}

void GameController::show_target_cue(Cadre& target, const Cadre& source) {
    // The source cell (the unit goes home) and an empty one take a move; any
    // other accepting cell holds the dragged unit's equal.
    const bool empty = !target.has_din && !target.has_warrior;
    target.show_drop_cue(empty || &target == &source ? Cadre::DropCue::move : Cadre::DropCue::merge);
}

void GameController::move_object() {
    if (!can_move || !character) return;
    auto hit = cast(ground_layer);
    if (!hit) return;
    character->set_position({hit->point.x, kDragHeight, hit->point.z});
}

void GameController::put_back(Cadre& source) {
    platform::Object* parent = type_move == "monster" ? source.dinosaur_parent : source.warriors_parent;
    if (parent && source.pos) parent->set_position(source.pos->position());
}

void GameController::show_refused(Cadre* cell) {
    Cadre* shown = cell_of(refused_object);
    if (shown == cell) return;
    if (shown) shown->show_refusal(false);
    if (cell) cell->show_refusal(true);
    refused_object = cell ? &cell->object() : nullptr;
}

void GameController::clear_drag_looks() {
    show_refused(nullptr);
    if (held_look_) held_look_->held = false;
    held_look_ = nullptr;
}

void GameController::forget_drag() {
    clear_drag_looks();
    if (sell_zone) sell_zone->hide();
    over_sell_zone_ = false;
    zone_was_target_ = false;
    character = nullptr;
    current_object = nullptr;
    clicked_object = nullptr;
    previous_object = nullptr;
    can_move = false;
}

void GameController::cancel_drag() {
    if (!can_move && !clicked_object) return;
    if (Cadre* source = cell_of(clicked_object)) {
        put_back(*source);
        source->active = false;
    }
    if (Cadre* target = cell_of(current_object)) {
        target->hide_color_cadre();
        target->active = false;
    }
    forget_drag();
}

void GameController::release() {
    if (current_object == nullptr) {
        forget_drag();  // no drag, or one that never had a target: nothing to drop
        return;
    }
    Cadre* source = cell_of(clicked_object);
    Cadre* target = cell_of(current_object);
    if (!source || !target) return;
    target->hide_color_cadre();
    if (over_sell_zone_) {
        target->active = false;
        source->active = false;
        drop_on_sell_zone(*source);
        forget_drag();
        return;
    }
    if (target == source) {
        put_back(*source);
    } else if (!target->has_din && !target->has_warrior) {
        move_unit(*source, *target);
    } else if (merges_with(*source, *target)) {
        merge(*source, *target);
    } else {
        // Another level, or two units at the top: the hover rule keeps such
        // a cell from becoming the target; should it be, the unit goes home.
        put_back(*source);
    }
    target->active = false;
    forget_drag();
}

void GameController::merge(Cadre& source, Cadre& target) {
    if (target.effect_two) target.effect_two->play();
    const int made_before = levels_made();
    const bool monster = type_move == "monster";
    // The merged unit cost what both did.
    target.cost = economy::merged_cost(source.cost, target.cost, level_of(target, monster));
    source.cost = economy::kUnknownCost;
    if (monster) {
        source.has_din = false;
        players_scripts->remove_from_list_monster(source.active_monster);
        players_scripts->remove_from_list_monster(target.active_monster);
        put_back(source);
        source.hide_all_monster();
        target.upgrate_level_and_active__monster(target.monster_type);
        get_to_list_empty_cadres(&source);
        players_scripts->add_to_list_active_monster(target.active_monster);
        source.monster_type = monster_type_enum::none;
    } else {
        source.has_warrior = false;
        players_scripts->remove_from_list_warrior(source.active_warrior);
        players_scripts->remove_from_list_warrior(target.active_warrior);
        put_back(source);
        source.hide_all_warriors();
        target.upgrate_level_and_active__warrior(target.warrior_type);
        get_to_list_empty_cadres(&source);
        players_scripts->add_to_list_active_warrior(target.active_warrior);
        source.warrior_type = warrior_type_enum::none;
    }
    save_details_cadres();
    merge_feedback(target, levels_made() != made_before);
}

void GameController::merge_feedback(Cadre& target, bool new_level) {
    const double now = engine().time();
    if (platform::Look* look = target.unit_look(type_move == "monster")) look->merged_at = now;
    if (new_level) {
        // The new-unit panel plays the upgrade sound; the view gets its kick.
        if (cam) cam->kicked_at = now;
    } else {
        SoundManager::current().Play("upgrade");
    }
}

void GameController::move_unit(Cadre& source, Cadre& target) {
    target.cost = source.cost;  // what the unit cost moves with it
    source.cost = economy::kUnknownCost;
    if (type_move == "monster") {
        source.has_din = false;
        target.has_din = true;
        put_back(source);
        target.monster_type = source.monster_type;
        source.hide_all_monster();
        target.active_by_type_monster(source.monster_type);
        get_to_list_empty_cadres(&source);
        delete_from_list_cadres(&target);
        players_scripts->change_monster(source.active_monster, target.active_monster);
        source.monster_type = monster_type_enum::none;
    } else {
        source.has_warrior = false;
        target.has_warrior = true;
        put_back(source);
        target.warrior_type = source.warrior_type;
        source.hide_all_warriors();
        target.active_by_type_warrior(source.warrior_type);
        get_to_list_empty_cadres(&source);
        delete_from_list_cadres(&target);
        players_scripts->change_warrior(source.active_warrior, target.active_warrior);
        source.warrior_type = warrior_type_enum::none;
    }
    save_details_cadres();
}

}  // namespace game
