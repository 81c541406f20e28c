#include "battle/CameraRotateCanvas.hpp"

#include <cstring>

#include "runtime/camera.hpp"
#include "runtime/engine.hpp"

namespace game {

namespace {

// Bit for bit, so a kept turn is only reused when working it out again would
// give the very same bits (no -0 == +0, no NaN surprises).
bool same_bits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool CameraRotateCanvas::RotationChain::same(const platform::Object* o) const {
    int i = 0;
    for (; o; o = o->parent(), ++i)
        if (i >= count_ || !same_bits(o->local_rotation, local_[static_cast<std::size_t>(i)])) return false;
    return i == count_;
}

void CameraRotateCanvas::RotationChain::take(const platform::Object* o) {
    count_ = 0;
    for (; o; o = o->parent()) {
        if (count_ == kDepth) {
            count_ = -1;  // too deep to keep: never the same
            return;
        }
        local_[static_cast<std::size_t>(count_++)] = o->local_rotation;
    }
}

void CameraRotateCanvas::start() { localStartPosition = object().local_position; }

void CameraRotateCanvas::update() {
    if (!camera_) camera_ = engine().main_camera();
    platform::Camera* cam = camera_.get();
    if (!cam) return;
    platform::Object& o = object();
    const int axes = (BillboardX ? 1 : 0) | (BillboardY ? 2 : 0) | (BillboardZ ? 4 : 0);
    const bool unchanged = axes == turned_axes_ && same_bits(o.local_rotation, turned_local_) &&
                           camera_chain_.same(&cam->object()) && parent_chain_.same(o.parent());
    if (!unchanged) {
        // Facing the way the camera looks, with the camera's up, is the camera's
        // rotation; axes switched off are zeroed in its Euler angles.
        glm::quat facing = cam->object().rotation();
        if (axes != 7) {
            const glm::vec3 e = platform::euler_from_quat(facing);
            facing = platform::quat_from_euler({BillboardX ? e.x : 0.0f, BillboardY ? e.y : 0.0f, BillboardZ ? e.z : 0.0f});
        }
        o.set_rotation(facing);
        turned_axes_ = axes;
        turned_local_ = o.local_rotation;
        camera_chain_.take(&cam->object());
        parent_chain_.take(o.parent());
    }
    // Restored first, so last frame's offset does not add up.
    o.local_position = localStartPosition;
    if (OffsetToCamera != 0.0f) o.set_position(o.position() + o.forward() * OffsetToCamera);
}

}  // namespace game
