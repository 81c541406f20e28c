#pragma once
// The player's training on the board: every unit object of every cell, shown
// or hidden, takes its kind's trained numbers, worked out from the numbers it
// was built with (economy/training.hpp), so a unit bought, merged or moved
// later shows them too. Board phase only: health and the bar's full value are
// both set, so a unit is never left part-healed.
#include <vector>

#include "economy/training.hpp"

namespace game {

class Cadre;

void train_board_units(const std::vector<Cadre*>& cells, economy::Factor melee, economy::Factor archer);

}  // namespace game
