/*
 * Shows the display that belongs to the ranged counter, which must be raised before the call.
 */
#include "ui/NewCharacterWarrior.hpp"

#include <string>

#include "runtime/engine.hpp"
#include "devices/log.hpp"
#include "profile/GameManager.hpp"

namespace game {

void NewCharacterWarrior::show_unlock_warrior() {
    const int counter = GameManager::current().get_count_active_warrior();
    engine().log().info(std::to_string(counter));
    // Counter 2 gives entry 0; counter 1 gives -1 and shows nothing.
    const int i = counter - 2;
    if (i < 0 || i >= static_cast<int>(list_warriors.size())) return;
    list_warriors[static_cast<std::size_t>(i)]->set_active(true);
}

}  // namespace game
