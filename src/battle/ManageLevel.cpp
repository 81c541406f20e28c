/*
 * Sorts the group's direct children by component and copies the lists to the side found earlier in
 * awake.
 */
#include "battle/ManageLevel.hpp"

#include "battle/Enemies.hpp"
#include "battle/Monster.hpp"
#include "battle/Warrior.hpp"
#include "runtime/engine.hpp"

namespace game {

void ManageLevel::awake() { enemies_script = engine().find_component<Enemies>(); }

void ManageLevel::start() { add_to_lists_enemies(); }

void ManageLevel::add_to_lists_enemies() {
    // Cleared first, so a repeated call lists no unit twice.
    list_warrior.clear();
    list_monster.clear();
    for (platform::Object* child : object().children()) {
        if (auto* w = child->get<Warrior>()) list_warrior.push_back(w);
        if (auto* m = child->get<Monster>()) list_monster.push_back(m);
    }
    if (!enemies_script) return;
    // An empty list is not copied: the side keeps what it had.
    if (!list_monster.empty()) enemies_script->list_active_monsters = list_monster;
    if (!list_warrior.empty()) enemies_script->list_active_warriors = list_warrior;
}

}  // namespace game
