#pragma once
// One arrow of an archer's pool. Loaded and started by its archer at a shot, it
// homes in on its victim in a straight line at a constant speed, deals its
// damage on arrival (player arrows also pay their coins), and goes back to its
// rest position, hidden, ready for the next shot. A shot of an arrow still in
// flight re-aims it from where it is. Arrows are never created or destroyed in
// a battle.
#include <glm/glm.hpp>

#include "runtime/engine.hpp"

namespace game {

class GameController;

// One step from `from` toward `goal` of at most `reach`, never past it; a step
// that covers the whole distance lands exactly on the goal.
[[nodiscard]] glm::vec3 step_toward(const glm::vec3& from, const glm::vec3& goal, float reach);

class Weapon : public platform::Behaviour {
public:
    static constexpr float kSpeed = 35.0f;      // scene units per second
    static constexpr float kArrival = 0.05f;    // scene units from the victim that count as a hit

    float speed_weapon = kSpeed;                 // declared; the flight uses kSpeed
    platform::ObjectRef target;                  // declared; unused
    platform::ObjectRef enemy;                   // the victim; the arrow flies to where it is now
    int damage = 0;                              // health taken on arrival
    int hit_coin = 0;                            // coins paid on arrival (player arrows)
    bool is_active = false;                      // in flight
    bool is_enemy = false;                       // shot by an enemy archer
    int ease = 0;                                // declared; unused
    glm::vec3 first_pos{0.0f};                   // rest position, recorded on the first frame
    GameController* game_controller_script = nullptr;

    void start() override;
    void update() override;

    void start_follow(platform::Object* tr);  // `tr` is not used
    void on_reached();
    void instantiate_text_coin(const platform::Template& pref);
};

}  // namespace game
