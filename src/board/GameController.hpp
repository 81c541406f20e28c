#pragma once
// The board controller: the level's two phase flags shared by the board and
// the battle; on its first frame the board rebuilt from the fifteen saved slots
// and the level's enemy group created; the free-cell list that purchases draw
// from; the drag-and-merge input (GameController_drag.cpp); and the save of all
// slots after every change.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "economy/refunds.hpp"
#include "runtime/camera.hpp"
#include "runtime/engine.hpp"

namespace platform {
class Look;
}

namespace game {

class Cadre;
class Enemies;
class Players;
class SellZone;

class GameController : public platform::Behaviour {
public:
    // An enemy group's template with the place it is created at. `build`
    // makes the group with every enemy raised by a lap of the endless
    // continuation (board/level_plan.hpp; 0: as written).
    struct LevelTemplate {
        std::function<platform::Object&(platform::Engine&, int lap)> build;
        glm::vec3 position{0.0f};
        glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // Every object and component below lives in the level scene with this
    // controller, so plain pointers cannot outlive their targets.
    platform::Object* previous_object = nullptr;  // drop target last seen by select_cadre()
    platform::Object* current_object = nullptr;   // drop target: last acceptable cell under the pointer
    platform::Object* clicked_object = nullptr;   // source cell of the drag
    platform::Object* refused_object = nullptr;   // cell under the pointer that does not take the unit
    std::uint32_t cadre_layer = 0;                // mask of the cells' colliders
    std::uint32_t ground_layer = 0;               // mask of the ground under the board
    platform::Camera* cam = nullptr;              // pointer rays
    bool can_move = false;                        // a drag is in progress
    bool game_run = true;     // board input and battle live; false while a panel covers the board
    bool game_start = false;  // the fight has started; board input stops until the next load
    std::vector<Cadre*> list_cadres;        // the fifteen cells; index = save slot
    std::vector<Cadre*> list_empty_cadres;  // free cells in deployment order
    std::string type_move;                  // "monster" or "warrior"; kept after the drag
    platform::Object* character = nullptr;  // what follows the pointer: the source's unit parent
    Enemies* enemies_script = nullptr;
    Players* players_scripts = nullptr;
    std::vector<LevelTemplate> levels_list;  // entry n: the enemy group of level n, then the endless laps
    SellZone* sell_zone = nullptr;           // shown while a unit is held; a drop on it sells
    economy::SellRule sell_rule;             // data/economy.json

    void start() override;
    void update() override;

    // Board persistence and deployment.
    void load_data_from_saved_cadres();
    void get_actual_level();
    void save_details_cadres();
    // `paid`: the coins the purchase cost, which the cell remembers (0: a
    // video's unit, free).
    void add_monster_to_scene(int paid = 0);
    void add_warrior_to_scene(int paid = 0);
    void get_to_list_empty_cadres(Cadre* cdr);
    void delete_from_list_cadres(Cadre* cdr);
    void get_list_empty_cadres_start_game();

    // The drag state machine's steps.
    void active_move();
    void select_cadre();
    void move_object();

    // Selling (GameController_sell.cpp). What selling the unit on `cell` pays,
    // and whether the sale waits for a second gesture.
    [[nodiscard]] int refund_for(const Cadre& cell) const;
    [[nodiscard]] bool sale_asks(const Cadre& cell) const;
    // Sells the unit on `cell`: the cell is emptied as the source of a move
    // is, the refund credited, and both saved in one write. False (nothing
    // done) on an empty cell.
    bool sell(Cadre& cell);
    // The held unit is over the sell zone: a release there sells it.
    [[nodiscard]] bool over_sell_zone() const { return over_sell_zone_; }
    // Units sold since the scene was loaded.
    [[nodiscard]] int sales() const { return sales_; }

    // The level group created by get_actual_level(), if any.
    [[nodiscard]] platform::Object* level_object() const { return level_object_.get(); }

private:
    void release();
    // Ends a drag without a move: the unit back on its cell, nothing saved.
    void cancel_drag();
    // Back to idle: no source, target or unit in hand.
    void forget_drag();
    void merge(Cadre& source, Cadre& target);
    void move_unit(Cadre& source, Cadre& target);
    // What a merge gives the player to see and hear on the target (a pop and
    // flash; the upgrade sound, or on a new level the camera's kick).
    void merge_feedback(Cadre& target, bool new_level);
    void put_back(Cadre& source);
    // Whether a drop of the source's unit on `target` merges: an equal unit
    // below its kind's top level (two top-level units make nothing higher).
    [[nodiscard]] bool merges_with(const Cadre& source, const Cadre& target) const;
    // Lights the drop target in the look of what a release there does.
    void show_target_cue(Cadre& target, const Cadre& source);
    // The drag's step over the sell zone; false when the finger is not on it.
    bool hover_sell_zone();
    // A release over the sell zone: sells, or asks first for a costly unit.
    void drop_on_sell_zone(Cadre& source);
    // The "no" cue on `cell` (nullptr: on no cell), taken off the cell that had it.
    void show_refused(Cadre* cell);
    // Takes off the looks of a drag: the "no" cue and the lifted unit.
    void clear_drag_looks();
    [[nodiscard]] std::optional<platform::RayHit> cast(std::uint32_t mask) const;

    platform::ObjectRef level_object_;
    platform::Look* held_look_ = nullptr;  // the dragged unit's look, drawn lifted
    bool over_sell_zone_ = false;          // the finger is over the sell zone
    bool zone_was_target_ = false;         // the zone was the target after the cell last lit
    int sales_ = 0;
};

}  // namespace game
