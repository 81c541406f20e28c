#pragma once
// The short-lived coin text over a unit that a player's hit paid for: what
// shows of the coins, none of the rule that pays them (battle/hit_pay.hpp).
#include "runtime/engine.hpp"

namespace game {

// Shows `coins` as "<n>$" over `enemy` (a copy of `pref`, a child of the unit,
// at a random horizontal place from -1 to 1, fanned out beside the texts still
// shown) for one second. The place is drawn from the engine's visual stream;
// a unit without a coin text, or an engine that draws nothing, shows nothing.
void show_coin_text(platform::Engine& e, platform::Object& enemy, const platform::Template& pref, int coins);

// The horizontal place of a coin text in its canvas, in scene units.
[[nodiscard]] float coin_text_anchor_x(const platform::Object& text);

}  // namespace game
