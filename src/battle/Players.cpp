/*
 * Keeps the player side's two unit lists, handing each edit and each random draw to the shared
 * roster templates. start() must run before the end check meets empty lists, because that check
 * reads the controller stored here.
 */
#include "battle/Players.hpp"

#include "battle/roster_ops.hpp"
#include "board/GameController.hpp"

namespace game {

void Players::start() { game_controller_script = engine().find_component<GameController>(); }

Monster* Players::get_active_monster() { return roster::pick(engine(), list_active_monsters); }
Warrior* Players::get_active_warrior() { return roster::pick(engine(), list_active_warriors); }

void Players::add_to_list_active_monster(Monster* mns) { list_active_monsters.push_back(mns); }
void Players::add_to_list_active_warrior(Warrior* war) { list_active_warriors.push_back(war); }

void Players::remove_from_list_monster(Monster* mns) { roster::remove_logged(engine(), list_active_monsters, mns); }
void Players::remove_from_list_warrior(Warrior* war) { roster::remove_logged(engine(), list_active_warriors, war); }

// The new unit takes over the old one's index, so the order of the list, which indexed random
// draws depend on, stays the same.
void Players::change_monster(Monster* mns_from, Monster* mns_to) {
    roster::replace(list_active_monsters, mns_from, mns_to);
}
void Players::change_warrior(Warrior* war_from, Warrior* war_to) {
    roster::replace(list_active_warriors, war_from, war_to);
}

}  // namespace game
