#pragma once
// The ground's checker, for a camera that sees nothing but ground. The ground
// is one huge quad whose tiles alternate between its lit colour and 95 % of
// it. Shading it costs a software renderer a good share of a frame; where the
// view lies wholly on the ground, the light tiles can be the colour the frame
// is cleared to, and only the dark tiles in sight need drawing. Nothing under
// the ground may then show, as the ground's depth no longer hides it: the 3D
// pass clips at the ground's plane instead.
#include <glm/glm.hpp>
#include <optional>
#include <vector>

namespace render {

// Tiles are kTileSize world units square, on a grid through the world origin;
// a tile's shade follows the parity of its column plus its row (even: dark).
inline constexpr float kTileSize = 2.0f;

struct GroundTiles {
    float plane_y = 0.0f;         // the ground's world height
    std::vector<glm::mat4> dark;  // one model matrix of the quad primitive for each dark tile in sight
};

// The dark tiles in sight when every corner of the view (clip space, inside
// `view_proj`) looks onto the level ground quad `ground_model` (the quad
// primitive, extent -0.5..0.5, scaled and placed) before the far plane; none
// when part of the view could see past the ground, or more than `max_tiles`
// dark tiles would be needed (a view toward the horizon).
[[nodiscard]] std::optional<GroundTiles> ground_tiles_in_view(const glm::mat4& view_proj,
                                                              const glm::mat4& ground_model,
                                                              std::size_t max_tiles);

}  // namespace render
