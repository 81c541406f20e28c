/*
 * Converts between world space and reference-screen pixels; both directions go through view() and
 * projection() at the default aspect, recomputed from the object's current pose on each call.
 */
#include "runtime/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

namespace platform {

glm::mat4 Camera::view() const {
    const glm::vec3 eye = object().position();
    const glm::quat r = object().rotation();
    return glm::lookAt(eye, eye + r * glm::vec3(0, 0, -1), r * glm::vec3(0, 1, 0));
}

glm::mat4 Camera::projection(float aspect) const {
    return glm::perspective(glm::radians(fov_y_degrees), aspect, near_plane, far_plane);
}

Ray Camera::screen_point_to_ray(glm::vec2 screen) const {
    // Pixel y grows downward and clip-space y upward, hence the flip: (540, 480) becomes (0, 0.5).
    const glm::vec2 ndc{screen.x / kScreenWidth * 2.0f - 1.0f, 1.0f - screen.y / kScreenHeight * 2.0f};
    const glm::mat4 inv = glm::inverse(projection() * view());
    glm::vec4 near_p = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 far_p = inv * glm::vec4(ndc, 1.0f, 1.0f);
    // The inverse projection leaves w other than 1; dividing by it gives world positions.
    near_p /= near_p.w;
    far_p /= far_p.w;
    const glm::vec3 origin = object().position();
    return {origin, glm::normalize(glm::vec3(far_p) - glm::vec3(near_p))};
}

glm::vec3 Camera::world_to_screen_point(const glm::vec3& world) const {
    const glm::vec4 view_p = view() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projection() * view_p;
    // A point level with the eye has w 0 and cannot be divided.
    if (clip.w == 0.0f) return {0, 0, 0};
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * kScreenWidth, (1.0f - ndc.y) * 0.5f * kScreenHeight, -view_p.z};
}

}  // namespace platform
