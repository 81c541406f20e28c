/*
 * Finds the controller on the first frame and draws random living units from rosters that shrink
 * as units die.
 */
#include "battle/Enemies.hpp"

#include "battle/roster_ops.hpp"
#include "board/GameController.hpp"

namespace game {

void Enemies::start() { game_controller_script = engine().find_component<GameController>(); }

Monster* Enemies::get_active_monster() { return roster::pick(engine(), list_active_monsters); }
Warrior* Enemies::get_active_warrior() { return roster::pick(engine(), list_active_warriors); }

}  // namespace game
