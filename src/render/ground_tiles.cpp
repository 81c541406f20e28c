#include "render/ground_tiles.hpp"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace render {

namespace {

// Where the view ray through clip-space corner (x, y) meets the ground's
// plane, in the quad's own coordinates; none if it does not, in front of the
// camera and before the far plane.
std::optional<glm::vec3> corner_on_ground(const glm::mat4& clip_to_local, float x, float y) {
    const glm::vec4 n = clip_to_local * glm::vec4(x, y, -1.0f, 1.0f);
    const glm::vec4 f = clip_to_local * glm::vec4(x, y, 1.0f, 1.0f);
    if (n.w == 0.0f || f.w == 0.0f) return std::nullopt;
    const glm::vec3 near = glm::vec3(n) / n.w, far = glm::vec3(f) / f.w;
    // Above the ground at the near plane, beneath it at the far one.
    if (!(near.y > 0.0f && far.y < 0.0f)) return std::nullopt;
    const float t = near.y / (near.y - far.y);
    return near + (far - near) * t;
}

}  // namespace

std::optional<GroundTiles> ground_tiles_in_view(const glm::mat4& view_proj, const glm::mat4& ground_model,
                                                std::size_t max_tiles) {
    // Only a level ground: its up axis straight up.
    const glm::vec3 up = glm::vec3(ground_model[1]);
    if (std::abs(up.x) > 1e-6f || std::abs(up.z) > 1e-6f || up.y <= 0.0f) return std::nullopt;
    const glm::mat4 clip_to_local = glm::inverse(view_proj * ground_model);
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const float x : {-1.0f, 1.0f})
        for (const float y : {-1.0f, 1.0f}) {
            const std::optional<glm::vec3> p = corner_on_ground(clip_to_local, x, y);
            // The ground is convex, so a view whose corners all fall on it sees nothing else.
            if (!p || std::abs(p->x) > 0.5f || std::abs(p->z) > 0.5f) return std::nullopt;
            const glm::vec3 world = glm::vec3(ground_model * glm::vec4(*p, 1.0f));
            lo = glm::min(lo, glm::vec2(world.x, world.z));
            hi = glm::max(hi, glm::vec2(world.x, world.z));
        }
    const int c0 = static_cast<int>(std::floor(lo.x / kTileSize)), c1 = static_cast<int>(std::floor(hi.x / kTileSize));
    const int r0 = static_cast<int>(std::floor(lo.y / kTileSize)), r1 = static_cast<int>(std::floor(hi.y / kTileSize));
    const double tiles = (static_cast<double>(c1) - c0 + 1) * (static_cast<double>(r1) - r0 + 1);
    if (tiles / 2.0 > static_cast<double>(max_tiles)) return std::nullopt;
    GroundTiles out;
    out.plane_y = ground_model[3].y;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            if (((c + r) % 2 + 2) % 2 != 0) continue;
            const glm::vec3 centre((static_cast<float>(c) + 0.5f) * kTileSize, out.plane_y,
                                   (static_cast<float>(r) + 0.5f) * kTileSize);
            out.dark.push_back(glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(kTileSize, 1.0f, kTileSize)));
        }
    return out;
}

}  // namespace render
