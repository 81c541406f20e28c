#pragma once
// Turning about the vertical axis: an object's heading, and the timed turn of an
// object toward a point (an archer facing its target, a player archer turning
// the holder it stands on).
//
// The heading is the angle, in degrees about +Y, of the object's forward axis
// (local -Z) projected on the ground: 0 faces -Z, -90 faces +X, 90 faces -X.
// Turning pre-multiplies the world rotation by a rotation about world +Y, so an
// object's tilt (its x and z Euler angles) never changes.
//
// A timed turn lasts frames_for(seconds) frames and advances one frame's share
// in every motion phase, starting with the frame it was asked in, linearly in
// angle; its last frame sets the target heading exactly. Asked between frames
// at game time t (a tap, a test), it ends on the frame whose game time is
// t + seconds. A new turn of the same object replaces the running one and
// starts from the heading the object has then, so a turn renewed every frame
// closes 1/frames_for(seconds) of the remaining angle per frame.
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>

#include "runtime/scene.hpp"

namespace platform {

// Heading of the object's forward axis, in (-180, 180]; 0 when it points straight up or down.
[[nodiscard]] float heading_degrees(const Object& object);
// Heading that faces from `from` toward `to` on the ground (heights ignored); 0 when they coincide.
[[nodiscard]] float heading_toward(const glm::vec3& from, const glm::vec3& to);
// The signed smallest turn from heading `from` to heading `to`, in (-180, 180].
[[nodiscard]] float shortest_turn(float from, float to);
// Turns the object about the world vertical axis by `degrees` (positive turns -Z toward -X).
void turn_about_vertical(Object& object, float degrees);

class Turner : public Stepper {
public:
    [[nodiscard]] Phase phase() const override { return Phase::motion; }
    void step(float dt) override;

    // Starts a turn toward the point's ground position over `seconds` (at least one frame).
    void start(const glm::vec3& point, double seconds);
    [[nodiscard]] bool turning() const { return frames_left_ > 0; }

private:
    glm::quat from_{1.0f, 0.0f, 0.0f, 0.0f};  // world rotation when the turn began
    float angle_ = 0.0f;                      // degrees still to turn from `from_`
    std::int64_t frames_total_ = 0;
    std::int64_t frames_left_ = 0;
    // The heading toward the point of the last start, from where the object
    // stood then (an archer renews its turn every frame, mostly toward a
    // target that stands still): worked out again when either moved.
    glm::vec4 toward_from_to_{std::numeric_limits<float>::quiet_NaN()};  // from.x, from.z, to.x, to.z
    float toward_ = 0.0f;
};

// Turns the object toward `point` about the vertical axis over `seconds`,
// replacing any turn it is already making (adds a Turner on first use).
void turn_toward(Object& object, const glm::vec3& point, double seconds);
// The same for a caller that turns one object every frame: `turner` keeps
// the object's Turner between calls.
void turn_toward(Object& object, const glm::vec3& point, double seconds, ComponentCache<Turner>& turner);

}  // namespace platform
