/*
 * Measures headings on the ground plane and turns objects about world +Y, at once or over several
 * frames. turn_toward finds or adds the object's Turner and calls start(), which fixes the
 * starting rotation, signed angle and frame count; step() then works from those, not from the last
 * frame's result, so rounding does not pile up.
 */
#include "runtime/turn.hpp"

#include <cmath>

#include "runtime/engine.hpp"

namespace platform {

namespace {

float heading_of_direction(float x, float z) {
    if (x * x + z * z < 1e-12f) return 0.0f;
    // A turn by a about +Y carries (0, 0, -1) to (-sin a, 0, -cos a).
    float deg = glm::degrees(std::atan2(-x, -z));
    // Facing +Z comes out of atan2 as -180 and becomes 180, so that direction has one heading.
    return deg <= -180.0f ? deg + 360.0f : deg;
}

}  // namespace

float heading_degrees(const Object& object) {
    const glm::vec3 f = object.forward();
    return heading_of_direction(f.x, f.z);
}

float heading_toward(const glm::vec3& from, const glm::vec3& to) {
    return heading_of_direction(to.x - from.x, to.z - from.z);
}

float shortest_turn(float from, float to) {
    // fmod leaves d between -360 and 360, so one correction is enough: 170 to -170 gives -340,
    // which becomes 20.
    float d = std::fmod(to - from, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

void turn_about_vertical(Object& object, float degrees) {
    const glm::quat yaw = glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
    object.set_rotation(glm::normalize(yaw * object.rotation()));
}

void Turner::start(const glm::vec3& point, double seconds) {
    Object& o = object();
    from_ = o.rotation();
    const glm::vec3 at = o.position();
    const glm::vec2 d(point.x - at.x, point.z - at.z);
    if (glm::dot(d, d) < 1e-12f) {
        angle_ = 0.0f;
    } else {
        const glm::vec4 key(at.x, at.z, point.x, point.z);
        // The key starts as NaN, which matches no real position, so the first start computes
        // toward_.
        if (!same_bits(key, toward_from_to_)) {
            toward_from_to_ = key;
            toward_ = heading_toward(at, point);
        }
        angle_ = shortest_turn(heading_degrees(o), toward_);
    }
    frames_total_ = engine().frames_for(seconds);
    frames_left_ = frames_total_;
}

void Turner::step(float) {
    if (frames_left_ <= 0) return;
    // Counted down first, so a turn of 4 frames uses 0.25, 0.5, 0.75 and then 1.
    --frames_left_;
    const float k = frames_left_ == 0
                        ? 1.0f
                        : static_cast<float>(frames_total_ - frames_left_) / static_cast<float>(frames_total_);
    const glm::quat yaw = glm::angleAxis(glm::radians(angle_ * k), glm::vec3(0, 1, 0));
    object().set_rotation(glm::normalize(yaw * from_));
}

namespace {

void start_turn(Object& object, Turner* found, const glm::vec3& point, double seconds) {
    Turner& t = found ? *found : object.add<Turner>();
    t.start(point, seconds);
}

}  // namespace

void turn_toward(Object& object, const glm::vec3& point, double seconds) {
    start_turn(object, object.get<Turner>(), point, seconds);
}

// When a Turner is added here, the component list grows, so the cache looks again on the next call
// and finds it.
void turn_toward(Object& object, const glm::vec3& point, double seconds, ComponentCache<Turner>& turner) {
    start_turn(object, turner.get(&object), point, seconds);
}

}  // namespace platform
