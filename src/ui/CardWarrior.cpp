/*
 * Unlocks the ranged cards once at start by passing the list and the profile's counter to
 * unlock_cards.
 */
#include "ui/CardWarrior.hpp"

#include "profile/GameManager.hpp"
#include "ui/unlock_cards.hpp"

namespace game {

void CardWarrior::start() { unlock_active_warrior(); }

void CardWarrior::unlock_active_warrior() {
    unlock_cards(list_warrior_cards, GameManager::current().get_count_active_warrior());
}

}  // namespace game
