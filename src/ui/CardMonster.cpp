/*
 * Unlocks the melee cards once at start by passing the list and the profile's counter to
 * unlock_cards.
 */
#include "ui/CardMonster.hpp"

#include "profile/GameManager.hpp"
#include "ui/unlock_cards.hpp"

namespace game {

void CardMonster::start() { unlock_active_monsters(); }

void CardMonster::unlock_active_monsters() {
    unlock_cards(list_monster_cards, GameManager::current().get_count_active_monster());
}

}  // namespace game
