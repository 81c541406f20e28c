#pragma once
// Short answers of the window to game events, read from the times the game
// stamps on looks and the camera, so a paused game holds them and a
// screenshot is repeatable:
//   a merge   the unit pops (a scale punch), flashes warm white and a gold
//             ring runs out from its feet;
//   a hit     the victim flashes white and is pushed back a little;
//   an arrow  leaves a fading streak behind it;
//   a kick    the view jolts down and settles (a new unit level).
#include <cstddef>
#include <glm/glm.hpp>
#include <vector>

#include "render/figure.hpp"
#include "runtime/camera.hpp"
#include "runtime/look.hpp"

namespace render {

// The unit's model with its pop and push back at game time `now`.
[[nodiscard]] glm::mat4 feedback_model(const platform::Look& look, const glm::mat4& model, double now);
// Tints parts [first, end) towards the flash colour of the unit at `now`.
void flash_parts(const platform::Look& look, double now, std::vector<Part>& parts, std::size_t first);
// A merge's shock ring round the unit's feet and shards thrown out while it pops.
void build_merge_ring(const platform::Look& look, const glm::mat4& model, double now, std::vector<Part>& translucent);
// The streak behind an arrow placed by `model`.
void build_arrow_trail(const platform::Look& look, const glm::mat4& model, std::vector<Part>& translucent);
// The view's offset (right, up; world units) of the camera's kick at `now`.
[[nodiscard]] glm::vec2 camera_kick(const platform::Camera& camera, double now);

}  // namespace render
