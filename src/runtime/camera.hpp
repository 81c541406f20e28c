#pragma once
// The scene camera: a perspective view onto the reference screen (1080x1920
// pixels, origin top left). It looks along its object's -Z axis with +Y up.
#include <glm/glm.hpp>

#include "runtime/scene.hpp"

namespace platform {

inline constexpr float kScreenWidth = 1080.0f;   // reference layout, pixels
inline constexpr float kScreenHeight = 1920.0f;

struct Ray {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
};

class Camera : public Component {
public:
    float fov_y_degrees = 50.0f;
    float near_plane = 0.3f;   // world units
    float far_plane = 200.0f;
    bool main = true;          // the camera that billboards and the pointer use
    double kicked_at = -1;     // game time of the last kick asked for (a new unit level); -1: none

    [[nodiscard]] glm::mat4 view() const;
    [[nodiscard]] glm::mat4 projection(float aspect = kScreenWidth / kScreenHeight) const;
    // A ray from the camera through a reference-screen point.
    [[nodiscard]] Ray screen_point_to_ray(glm::vec2 screen) const;
    // Where a world point lands on the reference screen; z is the depth in front
    // of the camera (negative behind it).
    [[nodiscard]] glm::vec3 world_to_screen_point(const glm::vec3& world) const;
};

}  // namespace platform
