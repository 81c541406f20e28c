#pragma once
// Colliders and ray casts. Cells are boxes; the ground is a horizontal plane.
// A ray cast reports the nearest collider on an active object whose layer is in
// the mask.
#include <cstdint>
#include <optional>

#include "runtime/camera.hpp"
#include "runtime/scene.hpp"

namespace platform {

class Collider : public Component {
public:
    // Distance along the ray to the first hit, if any.
    [[nodiscard]] virtual std::optional<float> intersect(const Ray& ray) const = 0;
};

// An oriented box in the object's local space (scaled with the object).
class BoxCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};
    [[nodiscard]] std::optional<float> intersect(const Ray& ray) const override;
};

// The infinite horizontal plane through the object's world height.
class GroundPlane final : public Collider {
public:
    [[nodiscard]] std::optional<float> intersect(const Ray& ray) const override;
};

struct RayHit {
    Collider* collider = nullptr;
    Object* object = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

[[nodiscard]] constexpr std::uint32_t layer_mask(int layer) { return 1u << layer; }

}  // namespace platform
