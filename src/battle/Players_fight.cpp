// The player side's part in the battle: first targets and the end check that
// declares a loss once its last unit has died.
#include "battle/Enemies.hpp"
#include "battle/Players.hpp"
#include "battle/side_fight.hpp"
#include "board/GameController.hpp"
#include "devices/log.hpp"
#include "ui/UiManager.hpp"

namespace game {

void Players::choose_enemy_for_fight_start() {
    side::first_targets(list_active_monsters, list_active_warriors, *enemies_script, /*switch_agents_on=*/true);
}

void Players::choose_another_enemy_for_fight() { side::another_target(*this, *enemies_script); }

void Players::remove_from_active_monsters(Monster* mons) {
    side::remove(list_active_monsters, mons);
    check_if_all_players_died();
}

void Players::remove_from_active_warriors(Warrior* war) {
    side::remove(list_active_warriors, war);
    check_if_all_players_died();
}

void Players::check_if_all_players_died() {
    if (!list_active_warriors.empty() || !list_active_monsters.empty()) return;
    if (!game_controller_script->game_run) return;  // the battle has its result already
    game_controller_script->game_run = false;
    stop_all_players();
    enemies_script->stop_all_enemies();
    UiManager::current().show_lose();
    enemies_script->win_animation();
    engine().log().info("you lose");
}

void Players::stop_all_players() { side::stop_all(list_active_monsters); }

void Players::win_animation() { side::win_animation(list_active_monsters, list_active_warriors); }

}  // namespace game
