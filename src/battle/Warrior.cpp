/*
 * Readies an archer by finding its animator, the controller and both sides, which its battle code
 * mostly uses without a null check.
 */
#include "battle/Warrior.hpp"

#include "battle/Enemies.hpp"
#include "battle/Players.hpp"
#include "board/GameController.hpp"

namespace game {

void Warrior::start() {
    active = true;
    anim = object().get<platform::Animator>();
    // Health must hold its full value by now.
    max_health = health;
    game_controller_script = engine().find_component<GameController>();
    enemies_script = engine().find_component<Enemies>();
    Players_script = engine().find_component<Players>();
}

}  // namespace game
