// The level side's part in the battle: first targets and the end check that
// declares a win once its last unit has died.
#include "battle/Enemies.hpp"
#include "battle/Players.hpp"
#include "battle/side_fight.hpp"
#include "board/GameController.hpp"
#include "devices/log.hpp"
#include "ui/UiManager.hpp"

namespace game {

void Enemies::choose_player_for_fight_start() {
    side::first_targets(list_active_monsters, list_active_warriors, *Players_script, /*switch_agents_on=*/false);
}

void Enemies::choose_another_player_for_fight() { side::another_target(*this, *Players_script); }

void Enemies::remove_from_active_monsters(Monster* mons) {
    side::remove(list_active_monsters, mons);
    check_if_all_enemies_died();
}

void Enemies::remove_from_active_warriors(Warrior* war) {
    side::remove(list_active_warriors, war);
    check_if_all_enemies_died();
}

void Enemies::check_if_all_enemies_died() {
    if (!list_active_warriors.empty() || !list_active_monsters.empty()) return;
    if (!game_controller_script->game_run) return;  // the battle has its result already
    game_controller_script->game_run = false;
    stop_all_enemies();
    Players_script->stop_all_players();
    UiManager::current().show_win();
    Players_script->win_animation();
    engine().log().info("you win");
}

void Enemies::stop_all_enemies() { side::stop_all(list_active_monsters); }

void Enemies::win_animation() { side::win_animation(list_active_monsters, list_active_warriors); }

}  // namespace game
