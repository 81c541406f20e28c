#pragma once
// What the battle pays. Only the player's hits earn, each the attacking unit's
// hit_coin (a number of the unit table): a melee strike on a living melee
// unit, and every arrival of a player's arrow, whatever it hits and even at a
// victim already dead. Strikes on archers and every enemy hit earn nothing.
// Each paying hit adds its coins to the level's earnings and, at once, to the
// balance, so the balance grows hit by hit while the earnings count the level.
//
// A trained unit's blow pays coins raised in step with its damage
// (economy/training.hpp), so a rank never earns less per enemy beaten.
#include "economy/amounts.hpp"

namespace economy {

enum class Blow { strike, arrow };
enum class Victim { melee, archer };

struct Hit {
    bool by_player = false;         // the attacker is on the player's side
    Blow blow = Blow::strike;
    Victim victim = Victim::melee;
    bool victim_was_alive = false;  // the victim lived when the blow or arrow came
};

// Whether a hit pays its attacker's coins.
[[nodiscard]] constexpr bool hit_pays(const Hit& h) {
    if (!h.by_player) return false;
    if (h.blow == Blow::arrow) return true;
    return h.victim == Victim::melee && h.victim_was_alive;
}

// The level's earnings once a hit's coins are counted.
[[nodiscard]] constexpr int earnings_after(int earnings, int coins) { return saturating_add(earnings, coins); }

// The balance once coins are credited (a hit's, or the reward spin's bonus).
[[nodiscard]] constexpr int balance_after_credit(int balance, int coins) { return saturating_add(balance, coins); }

}  // namespace economy
