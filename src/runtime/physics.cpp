/*
 * Ray tests for a box and a horizontal plane, each giving a distance, or nothing on a miss. The
 * box is tested in its object's local space, the plane directly in world space.
 */
#include "runtime/physics.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

std::optional<float> BoxCollider::intersect(const Ray& ray) const {
    const glm::mat4 world = object().world_matrix();
    const glm::mat4 inv = glm::inverse(world);
    const glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction, 0.0f));
    const glm::vec3 lo = center - size * 0.5f, hi = center + size * 0.5f;
    // Starting at 0 drops boxes behind the origin and gives distance 0 when the ray starts inside.
    float t0 = 0.0f, t1 = std::numeric_limits<float>::max();
    for (int a = 0; a < 3; ++a) {
        // Parallel to this pair of faces: no division, and a hit is possible only if the origin
        // lies between them.
        if (std::abs(d[a]) < 1e-12f) {
            if (o[a] < lo[a] || o[a] > hi[a]) return std::nullopt;
            continue;
        }
        float ta = (lo[a] - o[a]) / d[a], tb = (hi[a] - o[a]) / d[a];
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return std::nullopt;
    }
    // t is in local units; measure the world distance to the local hit point.
    const glm::vec3 local_hit = o + d * t0;
    const glm::vec3 world_hit = glm::vec3(world * glm::vec4(local_hit, 1.0f));
    return glm::length(world_hit - ray.origin);
}

std::optional<float> GroundPlane::intersect(const Ray& ray) const {
    const float h = object().position().y;
    if (std::abs(ray.direction.y) < 1e-9f) return std::nullopt;
    // From height 10 with direction.y -0.5 to a plane at 0, t is 20; it equals the distance only
    // for a unit direction.
    const float t = (h - ray.origin.y) / ray.direction.y;
    if (t < 0.0f) return std::nullopt;
    return t;
}

}  // namespace platform
