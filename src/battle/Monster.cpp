/*
 * Readies a melee unit on its first frame, finding the scripts it shares before preparing for
 * battle.
 */
#include "battle/Monster.hpp"

#include "battle/Enemies.hpp"
#include "battle/Players.hpp"
#include "board/GameController.hpp"

namespace game {

void Monster::start() {
    // Full health, the bar's divisor.
    max_health = health;
    game_controller_script = engine().find_component<GameController>();
    enemies_script = engine().find_component<Enemies>();
    Players_script = engine().find_component<Players>();
    prepare_for_battle();
}

}  // namespace game
