#include "ui/NewCharacterMonster.hpp"

#include "profile/GameManager.hpp"

namespace game {

void NewCharacterMonster::show_unlock_monster() {
    // The counter has just been raised to the new level.
    const int i = GameManager::current().get_count_active_monster() - 2;
    if (i < 0 || i >= static_cast<int>(list_monsters.size())) return;
    list_monsters[static_cast<std::size_t>(i)]->set_active(true);
}

}  // namespace game
