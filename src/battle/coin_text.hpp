#pragma once
// The short-lived coin text over a unit that a player attacker hit, and the
// credit that goes with it; melee strikes and player arrows share it.
#include "runtime/engine.hpp"

namespace game {

// Shows `hit_coin` as "<n>$" over `enemy` (a copy of `pref`, a child of the
// unit, at a random horizontal place from -1 to 1) for one second, and adds the
// coins to the level's earnings and to the balance. The place is drawn from
// the engine's visual stream; an engine that draws nothing makes no text, and
// pays the same.
void instantiate_coin_text(platform::Engine& e, platform::Object& enemy, const platform::Template& pref, int hit_coin);

// The horizontal place of a coin text in its canvas, in scene units.
[[nodiscard]] float coin_text_anchor_x(const platform::Object& text);

}  // namespace game
