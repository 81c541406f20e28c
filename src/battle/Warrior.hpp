#pragma once
// An archer, on either side. Like the melee unit, each level is its own object
// with its own numbers from the scene data; it never walks: on the board it
// stands on its cell, and the board shows, hides and registers it.
#include <string>
#include <vector>

#include "economy/training.hpp"
#include "runtime/animation.hpp"
#include "runtime/engine.hpp"
#include "runtime/turn.hpp"
#include "runtime/ui.hpp"

namespace game {

class Enemies;
class GameController;
class Players;

class Warrior : public platform::Behaviour {
public:
    int damage = 0;                              // carried by each arrow
    int health = 0;                              // current; zero or less is dead
    int max_health = 0;                          // copy of health taken on the first frame
    platform::Object* canvas_parrent = nullptr;  // carries the health bar
    platform::Image* bar_field = nullptr;        // fill = health / max_health
    platform::ObjectRef target;                  // the unit aimed at
    platform::Object* arrow_animation = nullptr;  // arrow shown in the hands; may be absent
    std::vector<platform::Object*> arrows;       // the arrow pool
    int current_arrow_index = 0;                 // pool arrow of the next shot
    float time_between_hit = 1.5f;               // declared; the rhythm comes from the animation
    bool active = true;                          // alive
    bool fight = false;                          // declared
    bool is_enemy = false;                       // belongs to the level's side
    Enemies* enemies_script = nullptr;           // looked up on the first frame
    Players* Players_script = nullptr;
    GameController* game_controller_script = nullptr;
    platform::Template text_pref;                // coin text shown over this unit when hit
    int hit_coin = 0;                            // coins per arrow arrival (player side)
    std::string current_anim = "idle";           // last animation state played
    int level = 0;                               // 1..9, the level this object stands for
    economy::UnitNumbers untrained;              // health, damage and hit_coin of the unit table; a player
                                                 // unit's training is applied to these (board/unit_training.hpp)
    platform::Animator* anim = nullptr;          // the controller on the archer's own object

    void start() override;

    // Battle (Warrior_fight.cpp).
    void update() override;
    void animate_warrior(const std::string& name_anim);
    void decrease_health(int nbr);
    void active_arrow();  // the hand arrow shows; called by the "hit" cycle
    void fight_arrow();   // one shot; called by the "hit" cycle

private:
    platform::ComponentCache<platform::Turner> turner_;  // on the object update() turns every frame
};

}  // namespace game
