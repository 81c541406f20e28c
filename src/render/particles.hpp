#pragma once
// Bursts of particle effects, drawn from the game time since their last play:
// sparkle (merge, deploy), ring (a shock ring on the ground), confetti (a win).
// Particles are scattered by a fixed hash of their index, never by the game's
// random generator, so drawing changes nothing in the game.
#include <vector>

#include "runtime/effects.hpp"
#include "render/figure.hpp"

namespace render {

// Appends the burst's particles at `seconds` after its play (nothing once it is over).
void build_burst(platform::ParticleEffect::Kind kind, platform::Color color, float duration, float seconds,
                 const glm::vec3& origin, std::vector<Part>& translucent);

}  // namespace render
