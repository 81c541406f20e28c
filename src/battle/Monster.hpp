#pragma once
// A melee unit, on either side. Each level of each kind is its own object with
// its own numbers from the scene data (data/units.json): a board cell owns one
// hidden object per level and shows the one it holds; a level template holds
// the enemy units. The board shows and hides it and keeps it in the rosters.
#include <string>

#include "economy/training.hpp"
#include "runtime/animation.hpp"
#include "runtime/engine.hpp"
#include "runtime/navigation.hpp"
#include "runtime/routine.hpp"
#include "runtime/ui.hpp"

namespace game {

class Enemies;
class GameController;
class Players;
class Warrior;

class Monster : public platform::Behaviour {
public:
    int damage = 0;                              // health taken by one strike
    int health = 0;                              // current; zero or less is dead
    int max_health = 0;                          // copy of health taken on the first frame
    platform::Object* canvas_parrent = nullptr;  // carries the health bar
    platform::Image* bar_field = nullptr;        // fill = health / max_health
    platform::ObjectRef target;                  // where it goes or whom it fights
    double time_between_hit = 1.0;               // seconds between strikes: one cycle of the "hit" state
    bool active = true;                          // alive
    bool fight = false;                          // a strike routine is running
    bool is_enemy = false;                       // belongs to the level's side
    Enemies* enemies_script = nullptr;           // looked up on the first frame
    Players* Players_script = nullptr;
    GameController* game_controller_script = nullptr;
    platform::Template text_pref;                // coin text shown over this unit when hit
    int hit_coin = 0;                            // coins per blow landed (player side)
    std::string current_anim = "idle";           // last animation state played
    int level = 0;                               // 1..10, the level this object stands for
    economy::UnitNumbers untrained;              // health, damage and hit_coin of the unit table; a player
                                                 // unit's training is applied to these (board/unit_training.hpp)
    platform::Animator* anim = nullptr;          // plays the named states; on the unit's object
    platform::NavAgent* agent = nullptr;         // walks the unit; on the unit's object

    void start() override;

    // Battle (Monster_fight.cpp).
    void update() override;
    // Agent on, "run", `tar` as target and its current position as destination.
    void set_destination(platform::Object& tar);
    void animate_monster(const std::string& name_anim);
    void decrease_health(int nbr);
    // The strike loop against `enemy`, to be run as a timed routine of this unit.
    platform::Routine fighting(platform::ObjectRef enemy);
    // The coin text over `enemy` and the credit of this unit's hit_coin.
    void instantiate_text_coin(platform::Object& enemy, const platform::Template& pref);

private:
    // What the target is, asked every frame of the battle.
    platform::ComponentCache<Monster> target_monster_;
    platform::ComponentCache<Warrior> target_warrior_;

    void prepare_for_battle();  // the battle's part of the first frame
    void choose_next_target();  // after a kill
    void wait_for_walker(platform::Object& goal);
};

}  // namespace game
