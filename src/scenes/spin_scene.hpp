#pragma once
// The reward spin's objects on the win panel: the multiplier scale, the sliding
// arrow with its label, Claim, No Thanks, the coin burst and the no-video message.
#include "runtime/engine.hpp"
#include "ui/SpinPrize.hpp"

namespace scenes {

// Builds the spin inside `body` (the win panel's card, 960 x 1300).
game::SpinPrize& build_spin(platform::Engine& e, platform::Object& body);

}  // namespace scenes
