#pragma once
// The drag's looks on the board. A drop target tells what the release will do:
// a move shows a cool white tile with corner brackets and a landing ring, a
// merge a pulsing gold tile framed all round with sparks rising from its edge;
// a cell under the finger that will not take the unit is red, crossed out in white.
// The unit in the finger is drawn lifted above the badge of an equal unit
// standing under it, so the two never cover each other, and leaves a shadow
// on the ground under the finger.
#include <glm/glm.hpp>
#include <vector>

#include "render/figure.hpp"
#include "runtime/look.hpp"

namespace render {

// The cue of a cell_highlight (move), cell_merge or cell_refuse look.
void build_drop_cue(const platform::Look& look, const glm::mat4& model, float time, std::vector<Part>& opaque,
                    std::vector<Part>& translucent);

// Where a held unit placed by `model` is drawn.
[[nodiscard]] glm::mat4 held_model(const platform::Look& look, const glm::mat4& model);
// Its shadow on the ground under the finger.
void build_held_shadow(const platform::Look& look, const glm::mat4& model, std::vector<Part>& translucent);

}  // namespace render
