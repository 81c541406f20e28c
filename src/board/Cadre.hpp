#pragma once
// One board cell. It owns a hidden unit object per level of each kind and
// holds a unit of level k by showing exactly the level-k object of that kind;
// buying, moving and merging only show and hide objects and move references.
#include <vector>

#include "board/unit_levels.hpp"
#include "economy/refunds.hpp"
#include "runtime/effects.hpp"
#include "runtime/look.hpp"
#include "runtime/scene.hpp"

namespace game {

class Monster;
class Players;
class Warrior;

class Cadre : public platform::Behaviour {
public:
    // Everything referred to below lives with the cell in the level scene.
    platform::Object* pos = nullptr;  // anchor where the unit stands (the cell's own object)
    bool has_din = false;             // holds a melee unit
    bool has_warrior = false;         // holds a ranged unit
    bool active = false;              // the drag's source, then its current drop target
    monster_type_enum monster_type = monster_type_enum::none;
    warrior_type_enum warrior_type = warrior_type_enum::none;
    // Coins paid for the purchases the held unit was merged from (a video's
    // unit is free); kUnknownCost when its save predates costs. Saved with the slot.
    int cost = economy::kUnknownCost;
    std::vector<platform::Object*> list_dinosaurs;  // entry k-1: melee level k (ten)
    std::vector<platform::Object*> list_warriors;   // entry k-1: ranged level k (nine or more)
    platform::Object* dinosaur_parent = nullptr;    // holds the melee objects; dragged
    platform::Object* warriors_parent = nullptr;    // holds the ranged objects; dragged
    Monster* active_monster = nullptr;              // the shown melee object's unit
    Warrior* active_warrior = nullptr;              // the shown ranged object's unit
    Players* Players_script = nullptr;              // looked up on the first frame
    platform::ParticleEffect* effect_one = nullptr;  // a bought unit lands here
    platform::ParticleEffect* effect_two = nullptr;  // a merge ends here
    platform::Look* highlight = nullptr;             // drawn while the cell is the drop target
    platform::Look* refusal = nullptr;  // drawn while a dragged unit is over the cell and it will not take it
    platform::Look::ShapeId move_shape = 0;   // the highlight's shape when a drop here moves the unit
    platform::Look::ShapeId merge_shape = 0;  // and when it merges

    // What the cell tells a dragging player about a drop on it.
    enum class DropCue { none, move, merge, refuse };
    [[nodiscard]] DropCue drop_cue() const;

    void start() override;

    void color_cadre();
    void hide_color_cadre();
    // Shows the drop target's highlight in the look of a move or a merge.
    void show_drop_cue(DropCue cue);
    void show_refusal(bool shown);
    // The shown unit's look, of the kind given (nullptr when none is shown).
    [[nodiscard]] platform::Look* unit_look(bool monster) const;
    void hide_all_monster();
    void hide_all_warriors();
    // A level-1 unit on this cell; it joins the player roster unless a battle
    // is running (the roster never grows during one).
    void add_monster(bool join_roster);
    void add_warrior(bool join_roster);
    void active_by_type_monster(monster_type_enum tp);
    void active_by_type_warrior(warrior_type_enum tp);
    void upgrate_level_and_active__monster(monster_type_enum tp);
    void upgrate_level_and_active__warrior(warrior_type_enum tp);

    void set_true_din() { has_din = true; }
    void set_false_din() { has_din = false; }
    void set_true_warrior() { has_warrior = true; }
    void set_false_warrior() { has_warrior = false; }
    void set_active_true() { active = true; }
    void set_active_false() { active = false; }
    [[nodiscard]] platform::Object* select_object_to_move() const { return dinosaur_parent; }
    [[nodiscard]] platform::Object* select_object_to_move_warrior() const { return warriors_parent; }
};

}  // namespace game
