#pragma once
// A paying hit's coins, for melee strikes and player arrows alike: which hits
// pay is the economy's rule (economy/earnings.hpp), asked by the striker and
// the arrow; this is what a paying hit does.
#include "runtime/engine.hpp"

namespace game {

// Writes "coins", shows `hit_coin` over `victim` (from its coin text `pref`),
// then adds the coins to the level's earnings and to the balance, in that
// order, through the screen.
void pay_for_hit(platform::Engine& e, platform::Object& victim, const platform::Template& pref, int hit_coin);

}  // namespace game
