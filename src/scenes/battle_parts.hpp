#pragma once
// What a unit object carries for the battle, on top of its record and health
// bar: a navigation agent (melee), the animation states with the archer's
// shooting events, the billboard of its health bar, the coin text it shows when
// a player unit hits it, and an archer's pool of arrows.
#include <vector>

#include "battle/Monster.hpp"
#include "battle/Warrior.hpp"
#include "runtime/engine.hpp"
#include "scenes/unit_data.hpp"

namespace scenes {

inline constexpr int kArrowsPerArcher = 3;

void add_melee_battle_parts(game::Monster& unit, const UnitStats& s);
void add_archer_battle_parts(platform::Engine& e, game::Warrior& unit, const UnitStats& s);
// An arrow pool resting at the hands of an archer standing at `archer_local`
// under `holder`, an object that never turns or moves in a battle (the cell,
// the enemy group), so a flying arrow is not swung round by its archer's turning.
[[nodiscard]] std::vector<platform::Object*> make_arrow_pool(platform::Engine& e, platform::Object& holder,
                                                             const glm::vec3& archer_local);
// Gives the archer a pool of its own.
void add_arrow_pool(platform::Engine& e, game::Warrior& unit, platform::Object& holder, const glm::vec3& archer_local);
// The floating "<n>$" over a hit unit.
[[nodiscard]] platform::Template coin_text_template();

}  // namespace scenes
